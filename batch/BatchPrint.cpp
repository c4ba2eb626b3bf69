#include "batch/BatchPrint.h"

#include <QTemporaryDir>

#include "batch/BatchRun.h"
#include "batch/Interruption.h"

namespace batch {

namespace {

void tell(const BatchPrinter::Say& say, const generation::Refusal& refusal) {
  say(refusal.text);
  if (!refusal.details.isEmpty()) say(QStringLiteral("详细信息:%1").arg(refusal.details));
}

}  // namespace

int BatchPrinter::print(generation::PrintOrder order) {
  auto chosen = generation::choosePrinter(service_, options_.printer);
  if (const auto* refusal = std::get_if<generation::Refusal>(&chosen)) {
    tell(say_, *refusal);
    return kRefused;
  }
  order.printer = std::get<office::Printer>(chosen).name;
  order.offset = options_.offset.value_or(generation::offsetFor(order.printer));
  const QTemporaryDir work;
  auto sent = generation::sendToPrinter(service_, order, work.path());
  if (const auto* refusal = std::get_if<generation::Refusal>(&sent)) {
    tell(say_, *refusal);
    return kRefused;
  }
  const auto& job = std::get<generation::SentJob>(sent);
  chat_(QStringLiteral("已发送到打印机 %1:任务 %2,共 %3 页,偏移 %4 毫米(向右,向下)")
            .arg(job.printer)
            .arg(job.jobId)
            .arg(job.pages)
            .arg(order.offset.text()));
  if (const auto ended = generation::followJob(service_, job, [] { return Interruption::requested(); })) {
    tell(say_, *ended);
    return Interruption::requested() ? kInterrupted : kFailed;
  }
  chat_(QStringLiteral("打印机 %1 已收下全部 %2 页").arg(job.printer).arg(job.pages));
  return kPrinted;
}

}  // namespace batch
