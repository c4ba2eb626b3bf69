#include "batch/BatchOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "generation/InputChecks.h"
#include "generation/RunInputs.h"

namespace batch {

QString usageText() {
  return QStringLiteral(
             "用法: vellumkit-batch [选项] 文件夹 输出文件夹\n"
             "      vellumkit-batch --check [--json] 文件夹 [输出文件夹]\n"
             "      vellumkit-batch --each [选项] 总文件夹 输出文件夹\n"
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
  QFileInfo place(QDir::cleanPath(QDir(folder).absolutePath()));
  while (!place.exists() && !place.isRoot()) place = QFileInfo(place.absolutePath());
  return place.isDir() && generation::writable(place.absoluteFilePath());
}

// Qt's parser says what was off in English: the option it names, in the program's words.
UsageError parserError(const QCommandLineParser& parser) {
  if (!parser.unknownOptionNames().isEmpty()) {
    const QString name = parser.unknownOptionNames().front();
    return {
        QStringLiteral("不认识的选项 %1%2").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name)};
  }
  static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
  const QString option = quoted.match(parser.errorText()).captured(1);
  return {QStringLiteral("选项 %1 后面缺少值").arg(option)};
}

}  // namespace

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
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  parser.addOptions({school, check, json, pdf, allowCut, preview, each, quiet, verbose, jobs, help, version});
  if (!parser.parse(arguments)) return parserError(parser);
  if (parser.isSet(help)) return HelpWanted{};
  if (parser.isSet(version)) return VersionWanted{};
  BatchOptions options;
  for (const QCommandLineOption* valued : {&school, &preview, &jobs}) {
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
  if (parser.isSet(jobs)) {
    bool number = false;
    options.jobs = parser.value(jobs).toInt(&number);
    if (!number || options.jobs < 1 || options.jobs > kMostJobs) {
      return UsageError{QStringLiteral("--jobs 要一个 1 到 %1 的数").arg(kMostJobs)};
    }
  }
  if (options.quiet && options.verbose) return UsageError{QStringLiteral("--quiet 和 --verbose 不能一起使用")};
  if (options.check && (options.pdf || !options.previewFolder.isEmpty())) {
    return UsageError{QStringLiteral("--check 不生成文件,不能与 --pdf 或 --preview 一起使用")};
  }
  const QStringList folders = parser.positionalArguments();
  const qsizetype wanted = options.check ? 1 : 2;
  if (folders.size() < wanted || folders.size() > 2) {
    return UsageError{options.check ? QStringLiteral("请给出一个文件夹(输出文件夹可以省略)")
                                    : QStringLiteral("请给出文件夹和输出文件夹")};
  }
  options.folder = folders.at(0);
  if (folders.size() == 2) options.output = folders.at(1);
  for (const QString& folder : folders) {
    if (folder == QLatin1String("-")) {
      return UsageError{QStringLiteral("“-”不是文件夹:vellumkit-batch 不从标准输入读取,请给出文件夹的路径")};
    }
  }
  if (!QFileInfo(options.folder).isDir()) {
    return UsageError{QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(options.folder))};
  }
  if (!options.previewFolder.isEmpty() && !canBeWritten(options.previewFolder)) {
    return UsageError{QStringLiteral("预览文件夹 %1 无法写入,请选择可以写入的文件夹")
                          .arg(QDir::toNativeSeparators(options.previewFolder))};
  }
  return options;
}

}  // namespace batch
