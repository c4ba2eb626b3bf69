/*
 * Sorts the box fonts that are not installed: those whose printing face is among their listed
 * replacements are only logged, the others also become notices for the teacher.
 */
#include "generation/TemplateFonts.h"

#include "generation/RunLog.h"
#include "office/fonts/FontTable.h"

namespace generation {

QStringList templateFontNotices(const office::MainDocument& document) {
  QStringList notices;
  for (const QString& font : document.boxFonts()) {
    if (office::fonts::isInstalled(font)) continue;
    const QString face = office::fonts::printingFace(font);
    if (office::fonts::replacementsFor(font).contains(face)) {
      qCInfo(runLog).noquote() << QStringLiteral("the template's font %1 prints in %2").arg(font, face);
      continue;
    }
    notices
        << QStringLiteral("模板中的字体“%1”本机没有安装,证书上用“%2”代替,字形和宽窄可能与模板不同。").arg(font, face);
  }
  // Logged as one entry, one notice per line.
  if (!notices.isEmpty()) qCInfo(runLog).noquote() << notices.join(QLatin1Char('\n'));
  return notices;
}

}  // namespace generation
