/*
 * Sends one order to the printer, reports the job and follows it until it ends, turning the
 * outcome into an exit status.
 */
#include "batch/BatchPrint.h"

#include <QTemporaryDir>

#include "batch/BatchRun.h"
#include "batch/Interruption.h"

namespace batch {

int BatchPrinter::print(generation::PrintOrder order) {
  order.printer = options_.printer;
  order.offset = options_.offset;
  // Lives until print returns, so the order's working files outlast the following of the job.
  const QTemporaryDir work;
  auto sent = generation::sendToPrinter(service_, order, work.path());
  if (const auto* refusal = std::get_if<generation::Refusal>(&sent)) {
    tell_(*refusal);
    return kRefused;
  }
  const auto& job = std::get<generation::SentJob>(sent);
  chat_(QStringLiteral("已发送到打印机 %1:任务 %2,共 %3 页,偏移%4")
            .arg(job.printer)
            .arg(job.jobId)
            .arg(job.pages)
            .arg(job.offset.described()));
  if (const auto ended = generation::followJob(service_, job, [] { return Interruption::requested(); })) {
    tell_(*ended);
    // followJob reports a stop and a failure alike; the signal flag tells them apart.
    return Interruption::requested() ? kInterrupted : kFailed;
  }
  chat_(QStringLiteral("打印机 %1 已收下全部 %2 页").arg(job.printer).arg(job.pages));
  return kPrinted;
}

}  // namespace batch
