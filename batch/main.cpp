/*
 * Entry point of the command-line program. It parses the call and answers help, version and usage
 * errors before the log, the signal handling or any office is started. Otherwise it gives runBatch
 * a way to start engines and turns its status into the exit status.
 */
#include <QCoreApplication>
#include <cstdio>
#include <variant>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "batch/Interruption.h"
#include "generation/RunLog.h"
#include "office/EngineLoader.h"
#include "startup/LogFile.h"
#include "startup/ProgramFiles.h"

namespace {

// fputs takes the text as it is, so a percent sign in a path or message does no harm.
void writeUtf8(std::FILE* to, const QString& text) { std::fputs(text.toUtf8().constData(), to); }

// The office, started as the window's start-up starts it; null, having said why, when
// it could not be.
std::unique_ptr<office::Engine> startOffice() {
  office::EngineStart started = office::startEngine(startup::ProgramFiles::ofThisProgram().engineModule);
  if (started.status == office::EngineStart::Status::Started) return std::move(started.engine);
  qCWarning(runLog).noquote() << "the office engine did not start:" << started.error;
  // The log has the whole error; the message here takes just its first line.
  writeUtf8(stderr, started.status == office::EngineStart::Status::NotInstalled
                        ? QStringLiteral("vellumkit-batch: 没有找到 LibreOffice。请安装 libreoffice-calc 和 "
                                         "libreoffice-writer(或设置 VELLUMKIT_LIBREOFFICE_PROGRAM)后重试!\n")
                        : QStringLiteral("vellumkit-batch: 办公软件没有启动,无法生成,请稍后重试!(%1)\n")
                              .arg(started.error.section(QLatin1Char('\n'), 0, 0)));
  return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  // The window's settings: the printers' offsets are kept for both.
  QCoreApplication::setOrganizationName(QStringLiteral("Vellumkit"));
  QCoreApplication::setApplicationName(QStringLiteral("Vellumkit"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELLUMKIT_VERSION));
  const batch::ParsedCall call = batch::parseCall(QCoreApplication::arguments());
  if (std::holds_alternative<batch::HelpWanted>(call)) {
    writeUtf8(stdout, batch::usageText());
    return batch::kPrinted;
  }
  if (std::holds_alternative<batch::VersionWanted>(call)) {
    std::printf("vellumkit-batch %s\n", VELLUMKIT_VERSION);
    return batch::kPrinted;
  }
  if (const auto* error = std::get_if<batch::UsageError>(&call)) {
    writeUtf8(stderr, QStringLiteral("vellumkit-batch: %1\n用法见 vellumkit-batch --help\n").arg(error->text));
    return batch::kUsage;
  }
  // std::get throws on any other alternative, so those must have returned above. The reference
  // points into call, which outlives the lambda below that captures it.
  const auto& options = std::get<batch::BatchOptions>(call);
  // The log takes the engine's words; standard error is for the program's own, unless
  // the call asks for both.
  startup::startLogFile(startup::logFilePath(), options.verbose ? startup::Echo::StandardError : startup::Echo::None);
  // Signals are caught from here, before an office exists, until main returns; it needs a name,
  // since a temporary would release them at once.
  const batch::Interruption interruption;
  const batch::EngineStart start = [&options]() -> std::shared_ptr<office::Engine> {
    std::shared_ptr<office::Engine> engine = startOffice();
    // Without a positive number of jobs the engine keeps its own limit. This runs at each start,
    // so a replacement engine gets the same limit.
    if (engine && options.jobs > 0) engine->setInstanceLimit(options.jobs);
    return engine;
  };
  const int status = batch::runBatch(options, start, stdout, stderr);
  // kInterrupted only tells that a signal ended the run; the number comes from the handler, so
  // SIGTERM, 15, ends the program with 143 instead of 130.
  return status == batch::kInterrupted ? batch::Interruption::exitStatus() : status;
}
