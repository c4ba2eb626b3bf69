/*
 * Turns the words of a command line into BatchOptions, or into a usage error or a request for help
 * or the version. The words are first rewritten so that --print has a value, then go through Qt's
 * parser; after that come the single values, the options that exclude each other, and last the
 * folders. The first fault ends the parse, so one call reports one fault. The file system is
 * consulted too: whether a word names a folder that is there decides how --print is read.
 */
#include "batch/BatchOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "generation/InputChecks.h"
#include "generation/RunInputs.h"

namespace batch {

// One .arg fills the single %1 with the constant that parseCall gives --school as its default. The
// 1 to 8 of --jobs is plain text and has to be changed along with kMostJobs.
QString usageText() {
  return QStringLiteral(
             "用法: vellumkit-batch [选项] 文件夹 输出文件夹\n"
             "      vellumkit-batch --check [--json] 文件夹 [输出文件夹]\n"
             "      vellumkit-batch --each [选项] 总文件夹 输出文件夹\n"
             "      vellumkit-batch --calibration [--print 打印机] [--offset X,Y] 文件夹\n"
             "      vellumkit-batch --only 学籍号[,学籍号…] --print [打印机] 文件夹\n"
             "\n"
             "按“确定”按钮的方式,用文件夹中的毕业证.dot 和 毕业证数据.xls 生成证书\n"
             "(01.doc、02.doc……)到输出文件夹。\n"
             "\n"
             "选项:\n"
             "  --school 编号    学校编号(默认 %1)\n"
             "  --check          只检查名单和模板,说明生成时会怎样,不保存、不写入任何文件\n"
             "  --json           检查结果或生成结果以 JSON 输出到标准输出\n"
             "  --pdf            每个 NN.doc 旁边再导出 NN.pdf\n"
             "  --allow-cut      内容比模板的文本框长、印出来不完整时仍然生成(默认拒绝,状态 1)\n"
             "  --preview 文件夹  把每个班第一个学生的证书页面画成 PNG(150 dpi)放到该文件夹\n"
             "  --print [打印机]  生成后把证书送到打印机打印(不写打印机名就用默认打印机),\n"
             "                   不缩放、单面、一份,纸张用模板的;与 --each 一起用时每个子文件夹各打印一次\n"
             "  --offset X,Y     打印机的偏移(毫米,0.1 毫米一步,向右、向下为正),\n"
             "                   默认用为这台打印机保存的偏移\n"
             "  --calibration    只打印模板的校准页(文本框的边框、四角的十字和毫米刻度),\n"
             "                   用来量出打印机的偏移;只要给出文件夹\n"
             "  --only 学籍号[,学籍号…]  只打印(--print)或导出(--pdf,输出文件夹/补打.pdf)这些学生的证书,\n"
             "                   名单和已生成的证书都不改动;打印时只要给出文件夹\n"
             "  --each           总文件夹的每个子文件夹各算一个班主任的文件夹,\n"
             "                   证书写到 输出文件夹/子文件夹名/\n"
             "  --jobs N         最多用 N 个办公软件实例保存文档(1 到 8,默认按电脑的核数和内存)\n"
             "  -q, --quiet      只说拒绝和故障,不显示进度\n"
             "  -v, --verbose    把日志的每一行也写到标准错误\n"
             "  --opt=值 与 --opt 值 相同;-- 之后的都当作文件夹\n"
             "  --help           显示本说明\n"
             "  --version        显示版本\n"
             "\n"
             "退出状态: 0 已生成(或检查通过),1 被拒绝(消息说明原因),2 用法错误,3 办公软件或程序故障,\n"
             "130 被 Ctrl+C 中断(SIGTERM 143,SIGHUP 129)。\n"
             "详见 man vellumkit-batch。\n")
      .arg(generation::kDefaultSchoolNumber);
}

namespace {

// A folder that can be written, or made where the nearest folder above it that is
// there can be written.
bool canBeWritten(const QString& folder) {
  // Cleaning drops a trailing slash, so each absolutePath() climbs one level: for /a/b/c with only
  // /a there, the loop tries c, then b, and stops at /a. The isRoot() test ends the climb at the
  // top.
  QFileInfo place(QDir::cleanPath(QDir(folder).absolutePath()));
  while (!place.exists() && !place.isRoot()) place = QFileInfo(place.absolutePath());
  // The nearest thing there may be a plain file, under which no folder can be made.
  return place.isDir() && generation::writable(place.absoluteFilePath());
}

// Qt's parser says what was off in English: the option it names, in the program's words.
UsageError parserError(const QCommandLineParser& parser) {
  // Only the first unknown name is told, with one dash for a single letter and two for a longer
  // name.
  if (!parser.unknownOptionNames().isEmpty()) {
    const QString name = parser.unknownOptionNames().front();
    return {
        QStringLiteral("不认识的选项 %1%2").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name)};
  }
  // The option's name is available only inside the parser's message, between single quotes.
  // Without a match captured(1) is empty and the message names no option.
  static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
  const QString option = quoted.match(parser.errorText()).captured(1);
  return {QStringLiteral("选项 %1 后面缺少值").arg(option)};
}

// The words of the call with --print's printer, if one follows it, written as
// --print=PRINTER, and a bare --print as --print= (the default printer): the parser
// knows no option whose value may be left out. The word after --print is the printer
// unless it is an option or a folder that is there.
struct PrinterWord {
  QStringList arguments;
  // True only when the printer was a word of its own, not for --print=NAME; parseCall may then
  // take that word back as a folder.
  bool taken = false;
};
PrinterWord withPrinterValue(const QStringList& arguments) {
  PrinterWord result;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    // The rest is copied with the -- itself, so a --print after it stays a folder name for the
    // parser too.
    if (arguments[i] == QLatin1String("--")) {
      result.arguments += arguments.mid(i);
      break;
    }
    if (arguments[i] != QLatin1String("--print")) {
      result.arguments << arguments[i];
      continue;
    }
    // Past the end value() gives an empty string, so a --print in last place counts as bare.
    const QString next = arguments.value(i + 1);
    // With a folder "in" on disk, "--print Office in out" becomes "--print=Office in out", while
    // "--print in out" becomes "--print= in out".
    const bool printer = !next.isEmpty() && !next.startsWith(QLatin1Char('-')) && !QFileInfo(next).isDir();
    result.arguments << QStringLiteral("--print=") + (printer ? next : QString());
    if (printer) {
      result.taken = true;
      // The printer's word is used up; left in, it would be counted among the folders as well.
      ++i;
    }
  }
  return result;
}

// Printing options that ask for what cannot be done together.
std::optional<UsageError> printingConflict(const BatchOptions& options) {
  if ((options.print || options.calibration || !options.only.isEmpty()) && options.check) {
    return UsageError{QStringLiteral("--print、--calibration 和 --only 不能与 --check 一起使用")};
  }
  if ((options.calibration || !options.only.isEmpty()) && options.each) {
    return UsageError{QStringLiteral("--calibration 和 --only 只用于一个文件夹,不能与 --each 一起使用")};
  }
  // Together with the next test this leaves --only with exactly one of --print and --pdf, which
  // parseCall relies on when it counts folders.
  if (!options.only.isEmpty() && !options.print && !options.pdf) {
    return UsageError{QStringLiteral("--only 要与 --print(打印)或 --pdf(导出)一起使用")};
  }
  if (!options.only.isEmpty() && options.print && options.pdf) {
    return UsageError{QStringLiteral("--only 时 --print 和 --pdf 只能选一个")};
  }
  // --print is not refused here: beside --calibration it names the printer.
  if (options.calibration && (options.pdf || !options.only.isEmpty() || !options.previewFolder.isEmpty())) {
    return UsageError{QStringLiteral("--calibration 只打印校准页,不能与 --pdf、--only 或 --preview 一起使用")};
  }
  // Tests whether an offset was given, not its size, so 0,0 falls under the rule as well.
  if (options.offset && !options.print && !options.calibration) {
    return UsageError{QStringLiteral("--offset 要与 --print 或 --calibration 一起使用")};
  }
  return std::nullopt;
}

}  // namespace

// On success the input folder was there at the time of the call; the output folder is not looked
// at.
ParsedCall parseCall(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption school(QStringLiteral("school"), {}, QStringLiteral("N"), generation::kDefaultSchoolNumber);
  const QCommandLineOption check(QStringLiteral("check"));
  const QCommandLineOption json(QStringLiteral("json"));
  const QCommandLineOption pdf(QStringLiteral("pdf"));
  const QCommandLineOption allowCut(QStringLiteral("allow-cut"));
  const QCommandLineOption preview(QStringLiteral("preview"), {}, QStringLiteral("DIR"));
  const QCommandLineOption each(QStringLiteral("each"));
  const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
  const QCommandLineOption verbose(QStringList{QStringLiteral("v"), QStringLiteral("verbose")});
  const QCommandLineOption jobs(QStringLiteral("jobs"), {}, QStringLiteral("N"));
  const QCommandLineOption print(QStringLiteral("print"), {}, QStringLiteral("PRINTER"));
  const QCommandLineOption offset(QStringLiteral("offset"), {}, QStringLiteral("X,Y"));
  const QCommandLineOption calibration(QStringLiteral("calibration"));
  const QCommandLineOption only(QStringLiteral("only"), {}, QStringLiteral("IDS"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  parser.addOptions({school, check, json, pdf, allowCut, preview, each, quiet, verbose, jobs, print, offset,
                     calibration, only, help, version});
  const PrinterWord printerWord = withPrinterValue(arguments);
  if (!parser.parse(printerWord.arguments)) return parserError(parser);
  // Help and version come before the checks below, so they answer even when a folder is missing,
  // but not when the parser itself failed.
  if (parser.isSet(help)) return HelpWanted{};
  if (parser.isSet(version)) return VersionWanted{};
  BatchOptions options;
  // Catches values given but empty, as in --jobs=. --print is left out because its empty value
  // means the default printer.
  for (const QCommandLineOption* valued : {&school, &preview, &jobs, &offset, &only}) {
    if (parser.isSet(*valued) && parser.value(*valued).isEmpty()) {
      return UsageError{QStringLiteral("选项 --%1 后面缺少值").arg(valued->names().front())};
    }
  }
  options.schoolNumber = parser.value(school);
  options.check = parser.isSet(check);
  options.json = parser.isSet(json);
  options.pdf = parser.isSet(pdf);
  options.allowCut = parser.isSet(allowCut);
  options.each = parser.isSet(each);
  options.previewFolder = parser.value(preview);
  options.quiet = parser.isSet(quiet);
  options.verbose = parser.isSet(verbose);
  // Without --jobs the field keeps its 0. A word such as "four" fails through the flag, 0 and 9
  // through the range.
  if (parser.isSet(jobs)) {
    bool number = false;
    options.jobs = parser.value(jobs).toInt(&number);
    if (!number || options.jobs < 1 || options.jobs > kMostJobs) {
      return UsageError{QStringLiteral("--jobs 要一个 1 到 %1 的数").arg(kMostJobs)};
    }
  }
  if (options.quiet && options.verbose) return UsageError{QStringLiteral("--quiet 和 --verbose 不能一起使用")};
  options.print = parser.isSet(print);
  options.printer = parser.value(print);
  options.calibration = parser.isSet(calibration);
  if (parser.isSet(only)) {
    // "101,, 102" gives 101 and 102: the empty part is dropped, the space trimmed.
    options.only = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& number : options.only) number = number.trimmed();
  }
  if (parser.isSet(offset)) {
    options.offset = generation::offsetOfText(parser.value(offset));
    if (!options.offset) {
      return UsageError{
          QStringLiteral("--offset 要写成 X,Y(毫米,最多一位小数,各在 -50 到 50 之间),例如 --offset 1.5,-2")};
    }
  }
  // Has to follow the assignments above, since it reads the filled options and not the parser.
  if (auto conflict = printingConflict(options)) return *conflict;
  if (options.check && (options.pdf || !options.previewFolder.isEmpty())) {
    return UsageError{QStringLiteral("--check 不生成文件,不能与 --pdf 或 --preview 一起使用")};
  }
  QStringList folders = parser.positionalArguments();
  // "--print 输出" where 输出 is not made yet: the word was the output folder.
  const qsizetype wanted = options.check || options.calibration || (!options.only.isEmpty() && !options.pdf) ? 1 : 2;
  // For "in --print out" with no folder "out" yet, one folder is found where two are wanted, so
  // "out" becomes the second and the printer's name is cleared, which selects the default printer.
  if (printerWord.taken && folders.size() == wanted - 1) {
    folders.append(options.printer);
    options.printer.clear();
  }
  // Two is the limit even where one is enough, as a check may also name its output folder.
  if (folders.size() < wanted || folders.size() > 2) {
    return UsageError{wanted == 1 ? QStringLiteral("请给出一个文件夹(输出文件夹可以省略)")
                                  : QStringLiteral("请给出文件夹和输出文件夹")};
  }
  options.folder = folders.at(0);
  if (folders.size() == 2) options.output = folders.at(1);
  // The parser passes a lone "-" on as a folder, so it is caught here, ahead of the less helpful
  // message that it does not exist.
  for (const QString& folder : folders) {
    if (folder == QLatin1String("-")) {
      return UsageError{QStringLiteral("“-”不是文件夹:vellumkit-batch 不从标准输入读取,请给出文件夹的路径")};
    }
  }
  if (!QFileInfo(options.folder).isDir()) {
    return UsageError{QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(options.folder))};
  }
  // Previews are drawn after the certificates are made; testing the folder now reports a bad one
  // before that work starts.
  if (!options.previewFolder.isEmpty() && !canBeWritten(options.previewFolder)) {
    return UsageError{QStringLiteral("预览文件夹 %1 无法写入,请选择可以写入的文件夹")
                          .arg(QDir::toNativeSeparators(options.previewFolder))};
  }
  return options;
}

}  // namespace batch
