#include "batch/BatchOptions.h"

#include <QDir>
#include <QFileInfo>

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
             "  --json           检查结果以 JSON 输出(与 --check 一起用)\n"
             "  --pdf            每个 NN.doc 旁边再导出 NN.pdf\n"
             "  --preview 文件夹  把每个班第一个学生的证书页面画成 PNG(150 dpi)放到该文件夹\n"
             "  --each           总文件夹的每个子文件夹各算一个班主任的文件夹,\n"
             "                   证书写到 输出文件夹/子文件夹名/\n"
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

bool takesValue(const QString& option) {
  return option == QLatin1String("--school") || option == QLatin1String("--preview");
}

}  // namespace

ParsedCall parseCall(const QStringList& arguments) {
  BatchOptions options;
  options.schoolNumber = generation::kDefaultSchoolNumber;
  QStringList folders;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) return HelpWanted{};
    if (argument == QLatin1String("--version")) return VersionWanted{};
    if (takesValue(argument)) {
      if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
        return UsageError{QStringLiteral("选项 %1 后面缺少值").arg(argument)};
      }
      (argument == QLatin1String("--school") ? options.schoolNumber : options.previewFolder) = arguments.at(++i);
    } else if (argument == QLatin1String("--check")) {
      options.check = true;
    } else if (argument == QLatin1String("--json")) {
      options.json = true;
    } else if (argument == QLatin1String("--pdf")) {
      options.pdf = true;
    } else if (argument == QLatin1String("--each")) {
      options.each = true;
    } else if (argument == QLatin1String("--")) {
      folders << arguments.mid(i + 1);
      break;
    } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
      return UsageError{QStringLiteral("不认识的选项 %1").arg(argument)};
    } else {
      folders << argument;
    }
  }
  if (options.json && !options.check) return UsageError{QStringLiteral("--json 只能与 --check 一起使用")};
  if (options.check && (options.pdf || !options.previewFolder.isEmpty())) {
    return UsageError{QStringLiteral("--check 不生成文件,不能与 --pdf 或 --preview 一起使用")};
  }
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
