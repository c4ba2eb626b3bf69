#include "shell/HelpWindow.h"

#include <chm_lib.h>

#include <QFile>
#include <QVBoxLayout>
#include <QtEndian>

#include "shell/Artwork.h"
#include "shell/Messages.h"

namespace shell {

namespace {
const QString kScheme = QStringLiteral("chm");
// The #SYSTEM record that names the page shown when the file opens.
constexpr quint16 kDefaultTopicRecord = 2;
}  // namespace

ChmBrowser::ChmBrowser(QWidget* parent) : QTextBrowser(parent) { setOpenExternalLinks(false); }

ChmBrowser::~ChmBrowser() {
  if (chm_) chm_close(chm_);
}

bool ChmBrowser::openHelpFile(const QString& path) {
  if (chm_) chm_close(chm_);
  chm_ = QFile::exists(path) ? chm_open(QFile::encodeName(path).constData()) : nullptr;
  const QString topic = chm_ ? defaultTopic() : QString();
  if (topic.isEmpty() || object(topic).isEmpty()) {
    setHtml(QStringLiteral("<h3>无法打开帮助文件</h3><p>%1</p><p>请确认该文件与程序在同一文件夹中，且未损坏。</p>")
                .arg(path.toHtmlEscaped()));
    return false;
  }
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(topic);
  setSource(url);
  return true;
}

QByteArray ChmBrowser::object(const QString& path) const {
  if (!chm_) return {};
  chmUnitInfo unit{};
  const QByteArray name = path.toUtf8();
  if (chm_resolve_object(chm_, name.constData(), &unit) != CHM_RESOLVE_SUCCESS) return {};
  QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
  const auto read = chm_retrieve_object(chm_, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                        static_cast<LONGINT64>(unit.length));
  data.resize(read > 0 ? static_cast<qsizetype>(read) : 0);
  return data;
}

QString ChmBrowser::defaultTopic() const {
  const QByteArray system = object(QStringLiteral("/#SYSTEM"));
  // A version word, then records of a 16-bit code, a 16-bit length and the data.
  qsizetype at = 4;
  while (at + 4 <= system.size()) {
    const auto code = qFromLittleEndian<quint16>(system.constData() + at);
    const auto length = qFromLittleEndian<quint16>(system.constData() + at + 2);
    if (at + 4 + length > system.size()) break;
    if (code == kDefaultTopicRecord) {
      QString topic = QString::fromUtf8(system.constData() + at + 4, length).section(QChar(0), 0, 0);
      return topic.startsWith(QLatin1Char('/')) ? topic : QLatin1Char('/') + topic;
    }
    at += 4 + length;
  }
  return QStringLiteral("/index.html");
}

QVariant ChmBrowser::loadResource(int type, const QUrl& name) {
  if (name.scheme() != kScheme) return QTextBrowser::loadResource(type, name);
  const QByteArray data = object(name.path());
  if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
    return QString::fromUtf8(data);
  }
  return data;
}

HelpWindow::HelpWindow(const QString& helpFile, QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(kAppTitle + QStringLiteral(" 帮助"));
  setWindowIcon(appIcon());
  resize(720, 540);
  browser_ = new ChmBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->openHelpFile(helpFile);
}

}  // namespace shell
