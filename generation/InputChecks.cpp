/*
 * Judges before a run whether the file system lets it go ahead, and answers with the first refusal
 * found or with nothing. checkInputs asks about the roster, then the template, then the output
 * folder, and stops at the first fault. Permissions come from access(), free space from statvfs(),
 * locks from the spreadsheet passed in and the workbook's format from the office layer. Nothing is
 * remembered between calls, and the output folder is made last, once the roster and template have
 * passed.
 */
#include "generation/InputChecks.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "office/xls/XlsSheetReader.h"

namespace generation {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
// Room the documents of a run need at least: a class of 50 is a few hundred kilobytes.
constexpr qint64 kOutputRoom = 16 * kMegabyte;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool readable(const QString& path) { return access(QFile::encodeName(path).constData(), R_OK) == 0; }

// Bytes an ordinary user may still fill: f_bavail leaves out the blocks reserved for root and
// counts in units of f_frsize. -1 means the file system gave no answer.
qint64 freeBytes(const QString& folder) {
  struct statvfs info {};
  if (statvfs(QFile::encodeName(folder).constData(), &info) != 0) return -1;
  return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

bool roomFor(const QString& folder, qint64 bytes) {
  const qint64 free = freeBytes(folder);
  // Unknown space (-1) counts as room, so a failed statvfs() does not refuse a run by itself.
  return free < 0 || free >= bytes;
}

Check checkLock(const QString& rosterPath, const office::Spreadsheet& spreadsheet) {
  const auto holder = spreadsheet.holderOf(rosterPath);
  if (!holder) return std::nullopt;
  return lockRefusal(rosterPath, *holder);
}

// A workbook the engine could open but not save back as it was, or not open at all, is
// named with its cause before anything is done.
Check checkRosterFormat(const QString& rosterPath) {
  switch (office::xls::workbookFormatOf(rosterPath)) {
    case office::xls::WorkbookFormat::Encrypted:
      return kinded(Refusal(QStringLiteral("名单文件 %1 设置了打开密码,程序无法读取。请在 Excel 中用密码打开它,"
                                           "取消打开密码(把密码清空)后保存,然后重试!")
                                .arg(shown(rosterPath))),
                    QStringLiteral("passwordProtected"));
    case office::xls::WorkbookFormat::Excel95:
      return kinded(
          Refusal(QStringLiteral("名单文件 %1 是 Excel 95 或更早版本的格式,程序无法按这种格式保存整理后的名单。"
                                 "请在 Excel 中打开它,“另存为”“Excel 97-2003 工作簿(*.xls)”,"
                                 "文件名仍为 毕业证数据.xls,然后重试!")
                      .arg(shown(rosterPath))),
          QStringLiteral("excel95"));
    case office::xls::WorkbookFormat::SpreadsheetXml:
      return kinded(Refusal(QStringLiteral("名单文件 %1 实际上是“XML 电子表格 2003”格式(只是扩展名为 .xls),"
                                           "程序无法按这种格式保存整理后的名单。请在 Excel 中打开它,“另存为”"
                                           "“Excel 97-2003 工作簿(*.xls)”,文件名仍为 毕业证数据.xls,然后重试!")
                                .arg(shown(rosterPath))),
                    QStringLiteral("spreadsheetXml"));
    // Other passes like Excel97: this check refuses just the three formats it can explain to the
    // teacher.
    case office::xls::WorkbookFormat::Excel97:
    case office::xls::WorkbookFormat::Other:
      break;
  }
  return std::nullopt;
}

Check checkRoster(const QString& rosterPath, const office::Spreadsheet& spreadsheet) {
  // A roster reached through a link is saved into the file the link names.
  const QFileInfo roster(QFileInfo(rosterPath).canonicalFilePath());
  const QString folder = roster.absolutePath();
  if (!writable(roster.filePath())) {
    return kinded(
        Refusal(
            QStringLiteral("名单文件 %1 是只读的,程序无法保存整理后的名单。请去掉它的只读属性(或给予写入权限)后重试!")
                .arg(shown(rosterPath))),
        QStringLiteral("rosterReadOnly"));
  }
  if (!writable(folder)) {
    return kinded(Refusal(QStringLiteral("名单所在的文件夹 %1 没有写入权限,程序无法保存名单。"
                                         "请把模板和名单复制到可以写入的文件夹(例如“文档”)后重试!")
                              .arg(shown(folder))),
                  QStringLiteral("rosterFolderReadOnly"));
  }
  // Room for two copies and a megabyte to spare: a roster of 500,000 bytes needs 2,048,576 bytes
  // free.
  if (!roomFor(folder, 2 * roster.size() + kMegabyte)) {
    return kinded(Refusal(QStringLiteral("名单所在的磁盘空间不足,程序无法保存名单。请腾出空间后重试!")),
                  QStringLiteral("rosterDiskFull"));
  }
  if (auto locked = checkLock(rosterPath, spreadsheet)) return locked;
  // A lock may lie beside the link or beside the file it names, so both paths are asked when they
  // differ. The path as given comes first, and the refusal names the path whose lock was found.
  if (roster.filePath() != QFileInfo(rosterPath).absoluteFilePath()) {
    if (auto locked = checkLock(roster.filePath(), spreadsheet)) return locked;
  }
  return checkRosterFormat(rosterPath);
}

// The folder itself, or the nearest folder above it that is there.
QString nearestExisting(const QString& folder) {
  // The path is made absolute first, so that the climb ends at the root at the latest: with
  // /home/a there but not /home/a/x, the folder /home/a/x/y gives /home/a.
  QDir dir(QDir::cleanPath(QDir(folder).absolutePath()));
  while (!dir.exists() && !dir.isRoot()) dir.setPath(QDir::cleanPath(dir.absolutePath() + QStringLiteral("/..")));
  return dir.absolutePath();
}

Check checkOutputFolder(const QString& given, OutputFolder output) {
  // Inspected, a folder not there yet is judged by the one it would be made in.
  const QString folder = output == OutputFolder::Made ? given : nearestExisting(given);
  // mkpath makes missing parents too and succeeds when the folder is already there. The mode is
  // tested first, so an inspection makes nothing.
  if (output == OutputFolder::Made && !QDir().mkpath(folder)) {
    return kinded(Refusal(QStringLiteral("无法建立保存位置 %1。请选择其他文件夹后重试!").arg(shown(folder))),
                  QStringLiteral("outputFolderNotMade"));
  }
  if (!writable(folder)) {
    return kinded(Refusal(QStringLiteral("保存位置 %1 没有写入权限。请选择其他文件夹后重试!").arg(shown(folder))),
                  QStringLiteral("outputFolderReadOnly"));
  }
  if (!roomFor(folder, kOutputRoom)) {
    return kinded(
        Refusal(QStringLiteral("保存位置 %1 的磁盘空间不足。请腾出空间或选择其他文件夹后重试!").arg(shown(folder))),
        QStringLiteral("outputDiskFull"));
  }
  return std::nullopt;
}

}  // namespace

// A path that is not there gives false as well, so callers pass one that exists or treat both
// cases alike.
bool writable(const QString& path) { return access(QFile::encodeName(path).constData(), W_OK) == 0; }

Refusal lockRefusal(const QString& rosterPath, const office::FileHolder& holder) {
  // A lock being written this very moment names nobody yet.
  if (holder.user.isEmpty()) {
    return kinded(Refusal{QStringLiteral("名单文件 %1 正在被另一个程序打开。请先在该程序中关闭名单,然后再试!")
                              .arg(shown(rosterPath))},
                  QStringLiteral("rosterLocked"));
  }
  // One arg() call with four texts fills the places in a single pass, so a "%2" within a file name
  // is not taken for a place to fill.
  return kinded(Refusal{QStringLiteral("名单文件 %1 正在被 %2(%3,%4 起)打开。请先在该程序中关闭名单,然后再试!")
                            .arg(shown(rosterPath), holder.user, holder.host, holder.since)},
                QStringLiteral("rosterLocked"));
}

Check checkInputs(const RunInputs& inputs, const office::Spreadsheet& spreadsheet, OutputFolder output) {
  if (auto refusal = checkRoster(inputs.rosterPath, spreadsheet)) return refusal;
  if (!readable(inputs.templatePath)) {
    return kinded(
        Refusal(QStringLiteral("证书模板 %1 无法读取。请检查它的权限后重试!").arg(shown(inputs.templatePath))),
        QStringLiteral("templateUnreadable"));
  }
  // An inspection may come before an output folder is chosen; the roster and template have been
  // judged by then, and there is nothing more to look at.
  if (output == OutputFolder::Inspected && inputs.outputFolder.isEmpty()) return std::nullopt;
  return checkOutputFolder(inputs.outputFolder, output);
}

}  // namespace generation
