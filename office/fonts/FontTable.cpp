#include "office/fonts/FontTable.h"

#include <fontconfig/fontconfig.h>

#include <QFile>

namespace office::fonts {

// Measured with the faces' own tables (units per em): the Windows faces have a line of
// 1.0 em (ascent 0.859, descent 0.141), Han characters 1 em wide and digits 0.5 em.
// AR PL KaitiM GB and AR PL SungtiL GB match them (line 1.005, digits 0.5); AR PL UKai
// CN (1.109) and AR PL UMing CN (1.053) come next; WenQuanYi Micro Hei (1.172, digits
// 0.55) is the nearest 黑, against Noto Sans CJK's 1.448 and 0.555. No free 仿宋 exists:
// it prints in the slender Song. The heavy display Songs print in Noto Serif CJK
// SemiBold. The Liberation faces are made to the Windows faces' metrics.
const std::vector<Replacement>& replacementTable() {
  static const std::vector<Replacement> table{
      {{QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi_GB2312"), QStringLiteral("楷体"), QStringLiteral("KaiTi"),
        QStringLiteral("华文楷体"), QStringLiteral("STKaiti"), QStringLiteral("方正楷体_GBK"),
        QStringLiteral("方正楷体简体"), QStringLiteral("FZKai-Z03")},
       {QStringLiteral("AR PL KaitiM GB"), QStringLiteral("AR PL UKai CN")}},
      {{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"), QStringLiteral("NSimSun"),
        QStringLiteral("华文宋体"), QStringLiteral("STSong"), QStringLiteral("方正书宋_GBK"),
        QStringLiteral("方正书宋简体"), QStringLiteral("FZShuSong-Z01")},
       {QStringLiteral("AR PL SungtiL GB"), QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}},
      {{QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong_GB2312"), QStringLiteral("仿宋"),
        QStringLiteral("FangSong"), QStringLiteral("华文仿宋"), QStringLiteral("STFangsong"),
        QStringLiteral("方正仿宋_GBK"), QStringLiteral("方正仿宋简体")},
       {QStringLiteral("AR PL SungtiL GB"), QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}},
      {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("华文黑体"), QStringLiteral("STHeiti"),
        QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("方正黑体_GBK"),
        QStringLiteral("方正黑体简体"), QStringLiteral("FZHei-B01")},
       {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")}},
      {{QStringLiteral("华文中宋"), QStringLiteral("STZhongsong"), QStringLiteral("方正小标宋简体"),
        QStringLiteral("方正小标宋_GBK"), QStringLiteral("FZXiaoBiaoSong-B05S"), QStringLiteral("方正大标宋简体"),
        QStringLiteral("FZDaBiaoSong-B06S")},
       {QStringLiteral("Noto Serif CJK SC SemiBold"), QStringLiteral("Noto Serif CJK SC")}},
      // The Western faces of every Word template, by the faces made to their metrics.
      {{QStringLiteral("Times New Roman")}, {QStringLiteral("Liberation Serif")}},
      {{QStringLiteral("Arial")}, {QStringLiteral("Liberation Sans")}},
      {{QStringLiteral("Courier New")}, {QStringLiteral("Liberation Mono")}},
  };
  return table;
}

QStringList replacementsFor(const QString& fontName) {
  for (const Replacement& replacement : replacementTable()) {
    if (replacement.names.contains(fontName.trimmed(), Qt::CaseInsensitive)) return replacement.faces;
  }
  return {};
}

QByteArray fontconfigConfiguration(const QString& systemConfiguration) {
  QString xml = QStringLiteral(
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                    "  <include ignore_missing=\"yes\">%1</include>\n")
                    .arg(systemConfiguration.toHtmlEscaped());
  for (const Replacement& replacement : replacementTable()) {
    QString prefer;
    for (const QString& face : replacement.faces) prefer += QStringLiteral("<family>%1</family>").arg(face);
    for (const QString& name : replacement.names) {
      xml += QStringLiteral("  <alias binding=\"same\"><family>%1</family><prefer>%2</prefer></alias>\n")
                 .arg(name.toHtmlEscaped(), prefer);
    }
  }
  return (xml + QStringLiteral("</fontconfig>\n")).toUtf8();
}

bool isInstalled(const QString& family) {
  const QByteArray name = family.trimmed().toUtf8();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, families);
  const bool installed = found && found->nfont > 0;
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(families);
  FcPatternDestroy(pattern);
  return installed;
}

QString printingFace(const QString& fontName) {
  if (isInstalled(fontName)) return fontName.trimmed();
  for (const QString& face : replacementsFor(fontName)) {
    if (isInstalled(face)) return face;
  }
  const QByteArray name = fontName.trimmed().toUtf8();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  QString face;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      face = QString::fromUtf8(reinterpret_cast<const char*>(family));
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return face;
}

}  // namespace office::fonts
