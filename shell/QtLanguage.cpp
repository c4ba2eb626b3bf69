#include "shell/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <map>
#include <string_view>

namespace shell {

namespace {

bool isChinese(const QString& language) { return language.startsWith(QStringLiteral("zh")); }

// Words of the file-type column that Qt's Chinese translation does not hold.
class PickerWords : public QTranslator {
 public:
  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    static const std::map<std::string_view, const char*> words{
        {"Folder", "文件夹"}, {"File", "文件"}, {"%1 File", "%1 文件"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"}};
    if (std::string_view(context) != "QAbstractFileIconProvider") return {};
    const auto word = words.find(sourceText);
    return word == words.end() ? QString() : QString::fromUtf8(word->second);
  }
};

}  // namespace

QString desktopLanguage() {
  const QString languages = qEnvironmentVariable("LANGUAGE");
  if (!languages.isEmpty()) return languages.section(QLatin1Char(':'), 0, 0);
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
  return {};
}

QString qtTranslationLocale(const QString& desktopLanguage) {
  return isChinese(desktopLanguage) ? desktopLanguage.section(QLatin1Char('.'), 0, 0) : QStringLiteral("zh_CN");
}

void useChineseDatesUnlessTheDesktopIsChinese() {
  if (isChinese(desktopLanguage())) return;
  // Qt reads the system locale's time format from the environment once, at its first
  // use; the variable goes back as it was, so that no office inherits a locale this
  // machine may not have.
  const QByteArray saved = qgetenv("LC_TIME");
  const QByteArray all = qgetenv("LC_ALL");
  qputenv("LC_TIME", "zh_CN.UTF-8");
  qunsetenv("LC_ALL");
  (void)QLocale::system();
  if (saved.isNull()) {
    qunsetenv("LC_TIME");
  } else {
    qputenv("LC_TIME", saved);
  }
  if (!all.isNull()) qputenv("LC_ALL", all);
}

bool installQtTranslations() {
  static QTranslator translator;
  static PickerWords pickerWords;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QString locale = qtTranslationLocale(desktopLanguage());
  // zh_HK and zh_SG have no translation of their own: Qt's search falls back to zh,
  // which has none either, and so to Simplified Chinese.
  const bool loaded = translator.load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
                      translator.load(QStringLiteral("qtbase_zh_CN"), folder);
  QCoreApplication::installTranslator(&pickerWords);
  return loaded && QCoreApplication::installTranslator(&translator);
}

}  // namespace shell
