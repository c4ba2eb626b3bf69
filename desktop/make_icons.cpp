// Writes the menu entry's icons from the program's artwork into a hicolor tree:
//   vellumkit_icons <folder>   gives <folder>/hicolor/<n>x<n>/apps/vellumkit.png and
//                              <folder>/hicolor/scalable/apps/vellumkit.svg
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "shell/Artwork.h"

int main(int argc, char* argv[]) {
  // Constructed before anything else because QPixmap needs a running GUI application, and because
  // it strips Qt's own options from argc before the count is tested.
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vellumkit_icons <folder>\n");
    return 2;
  }
  const QString root = QFile::decodeName(argv[1]) + QStringLiteral("/hicolor");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    // Saving does not create folders, so mkpath comes first. It also succeeds on an existing
    // folder, which lets a second run overwrite the icons.
    if (!QDir().mkpath(folder) || !shell::iconPixmap(size).save(folder + QStringLiteral("/vellumkit.png"))) {
      std::fprintf(stderr, "vellumkit_icons: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  const QString scalable = root + QStringLiteral("/scalable/apps");
  QFile svg(scalable + QStringLiteral("/vellumkit.svg"));
  // Naming the file above opened nothing; opening waits until its folder exists, and WriteOnly
  // empties any earlier icon.
  if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly) || svg.write(shell::iconSvg()) < 0) {
    std::fprintf(stderr, "vellumkit_icons: cannot write %s\n", qPrintable(svg.fileName()));
    return 1;
  }
  return 0;
}
