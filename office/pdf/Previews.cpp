/*
 * Draws the first record of a merged PDF as PNG files. The page count divided by the record count
 * says how many pages to draw; each is rendered at kPreviewDpi and handed to writePicture, which
 * saves it under a temporary name before renaming it. The first failure ends the run with a
 * message in error.
 */
#include "office/pdf/Previews.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace office::pdf {

namespace {

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Written under a hidden name, then renamed: a picture is there whole or not at all.
bool writePicture(const poppler::image& picture, const QString& path) {
  // For 01.png the part is .01.png.part in the same folder, so the rename stays within one file
  // system.
  const QString part = QFileInfo(path).dir().filePath(QStringLiteral(".%1.part").arg(QFileInfo(path).fileName()));
  if (!picture.save(nativePath(part), "png", kPreviewDpi)) {
    QFile::remove(part);
    return false;
  }
  // QFile::rename refuses to replace an existing file, so an earlier picture of this name goes
  // first.
  QFile::remove(path);
  return QFile::rename(part, path);
}

}  // namespace

QStringList drawFirstRecord(const QString& pdfPath, int records, const QString& folder, const QString& name,
                            QString& error) {
  const std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(nativePath(pdfPath)));
  if (!pdf || pdf->is_locked() || records < 1) {
    error = QStringLiteral("无法读取 %1").arg(QDir::toNativeSeparators(pdfPath));
    return {};
  }
  // Six pages for three records give two each; fewer pages than records would divide to 0, so one
  // is the least.
  const int pages = std::max(1, pdf->pages() / records);
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
    return {};
  }
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  QStringList written;
  for (int i = 0; i < pages; ++i) {
    const std::unique_ptr<poppler::page> page(pdf->create_page(i));
    // A page that cannot be created becomes an invalid image, which the check below reports as an
    // error.
    const poppler::image picture = page ? renderer.render_page(page.get(), kPreviewDpi, kPreviewDpi) : poppler::image();
    const QString path = QDir(folder).filePath(pages == 1 ? name + QStringLiteral(".png")
                                                          : QStringLiteral("%1-%2.png").arg(name).arg(i + 1));
    if (!picture.is_valid() || !writePicture(picture, path)) {
      error = QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(path));
      return written;
    }
    written << path;
  }
  return written;
}

}  // namespace office::pdf
