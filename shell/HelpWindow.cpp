/*
 * Shows a compiled help file in a text browser with its contents tree alongside. Pages are
 * addressed by chm URLs holding a path inside the file: pageUrl makes them, and loadResource turns
 * them back into data from the open file. The tree and the toolbar both move the browser, whose
 * sourceChanged signal then brings the tree's selection into line. The file must be opened before
 * its contents are read, and the tree filled before a page can be marked in it.
 */
#include "shell/HelpWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/Artwork.h"
#include "shell/Messages.h"

namespace shell {

namespace {

const QString kScheme = QStringLiteral("chm");
constexpr int kPageRole = Qt::UserRole;

// Gives a page one spelling for lookups and comparisons: print.html and /print.html both become
// /print.html.
QString absolutePage(const QString& page) { return page.startsWith(QLatin1Char('/')) ? page : QLatin1Char('/') + page; }

}  // namespace

ChmBrowser::ChmBrowser(QWidget* parent) : QTextBrowser(parent) { setOpenExternalLinks(false); }

// The page print.html becomes chm:/print.html. The path needs its leading slash, as loadResource
// passes it to the file unchanged.
QUrl ChmBrowser::pageUrl(const QString& page) {
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(absolutePage(page));
  return url;
}

bool ChmBrowser::openHelpFile(const QString& path) {
  // Two fallbacks follow: a file that opens but names no default topic is tried with index.html,
  // while one that does not open leaves the topic empty and ends in the message below.
  QString topic = file_.open(path) ? file_.defaultTopic() : QString();
  if (file_.isOpen() && topic.isEmpty()) topic = QStringLiteral("index.html");
  // The topic is read here once in advance, so a missing or empty start page gives the message and
  // not a blank window.
  if (topic.isEmpty() || file_.object(absolutePage(topic)).isEmpty()) {
    setHtml(QStringLiteral("<h3>无法打开帮助文件</h3><p>%1</p><p>请确认该文件与程序一同安装，且未损坏。</p>")
                .arg(path.toHtmlEscaped()));
    return false;
  }
  setSource(pageUrl(topic));
  return true;
}

QList<HelpTopic> ChmBrowser::contents() const {
  const QString file = file_.contentsFile();
  return file.isEmpty() ? QList<HelpTopic>{} : parseHelpContents(QString::fromUtf8(file_.object(absolutePage(file))));
}

QVariant ChmBrowser::loadResource(int type, const QUrl& name) {
  // Addresses of other schemes are left to QTextBrowser's own handling.
  if (name.scheme() != kScheme) return QTextBrowser::loadResource(type, name);
  const QByteArray data = file_.object(name.path());
  // Pages and style sheets are returned as text decoded from UTF-8, so the browser does not have
  // to guess the encoding; pictures and the rest stay raw bytes.
  if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
    return QString::fromUtf8(data);
  }
  return data;
}

HelpWindow::HelpWindow(const QString& helpFile, QWidget* parent) : QWidget(parent, Qt::Window), helpFile_(helpFile) {
  setWindowTitle(kAppTitle + QStringLiteral(" 帮助"));
  setWindowIcon(appIcon());
  // As designed where the screen holds it, else within the screen: a 1024x600 netbook,
  // or a screen scaled to twice its size.
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 900, 600);
  // On 1024x600 this gives min(900, 921) by min(600, 540), so 900x540.
  resize(std::min(900, screen.width() * 9 / 10), std::min(600, screen.height() * 9 / 10));
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_ = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("后退"));
  forward_ = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("前进"));
  home_ = toolbar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("主页"));
  back_->setShortcut(QKeySequence::Back);
  forward_->setShortcut(QKeySequence::Forward);

  contents_ = new QTreeWidget(this);
  contents_->setObjectName(QStringLiteral("helpContents"));
  contents_->setHeaderHidden(true);
  browser_ = new ChmBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  auto* splitter = new QSplitter(this);
  splitter->addWidget(contents_);
  splitter->addWidget(browser_);
  // Extra width goes to the page, while the contents keep theirs.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 680});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar);
  layout->addWidget(splitter);

  // The browser's signals report changes, so the state before the first page has to be set by
  // hand.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(home_, &QAction::triggered, browser_, &QTextBrowser::home);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::markShownPage);
  // A click activates an entry on some desktops too: the page shown is not shown again.
  connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    const QString page = item->data(0, kPageRole).toString();
    const QUrl url = ChmBrowser::pageUrl(page);
    if (!page.isEmpty() && url != browser_->source()) browser_->setSource(url);
  });
  // Signal to signal: a single click takes the same path as an activation. Where the desktop sends
  // both, the address test above drops the second.
  connect(contents_, &QTreeWidget::itemClicked, contents_, &QTreeWidget::itemActivated);

  // The file is opened after the connections are made, so the first page already updates the
  // buttons.
  const bool opened = browser_->openHelpFile(helpFile);
  home_->setEnabled(opened);
  if (opened) fillContents(browser_->contents());
  contents_->setVisible(contents_->topLevelItemCount() > 0);
  // The first sourceChanged came while the tree was still empty, so the start page is marked again
  // now.
  markShownPage(browser_->source());
}

void HelpWindow::fillContents(const QList<HelpTopic>& topics) {
  QList<QTreeWidgetItem*> parents;
  for (const HelpTopic& topic : topics) {
    // parents holds the last entry at each level above the current one. For depths 0, 1, 1, 0 the
    // third entry cuts the list to one and becomes the second's sibling; the fourth cuts it to
    // none and stands at the top. A depth that skips levels, such as 3 after 0, hangs under the
    // entry before it.
    parents.resize(qMin<qsizetype>(topic.depth, parents.size()));
    auto* item = parents.isEmpty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.constLast());
    item->setText(0, topic.name);
    item->setData(0, kPageRole, topic.page);
    parents << item;
  }
  contents_->expandAll();
}

// Compares paths alone, so a link to an anchor within a page still marks that page. The first
// match wins, and without one the selection stays. Setting the current item does not activate it,
// so the page is not loaded again.
void HelpWindow::markShownPage(const QUrl& source) {
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    if (ChmBrowser::pageUrl((*it)->data(0, kPageRole).toString()).path() == source.path()) {
      contents_->setCurrentItem(*it);
      return;
    }
  }
}

HelpWindow* HelpWindow::showShared(const QString& helpFile, QWidget* owner) {
  // The pointer turns null when the window is deleted, so the next call makes a new one. Closing
  // the window merely hides it, which keeps its page and history.
  static QPointer<HelpWindow> shared;
  if (!shared || shared->helpFile_ != helpFile) {
    delete shared.data();
    // A window of its own, with no parent: Qt holds input back from the windows that
    // share a parent with a modal window, and About is modal.
    shared = new HelpWindow(helpFile);
    // Without a parent, nothing else would delete the window along with its owner. The connection
    // is made for the owner of the creating call.
    if (owner) connect(owner, &QObject::destroyed, shared, &QObject::deleteLater);
  }
  shared->show();
  shared->raise();
  shared->activateWindow();
  return shared;
}

}  // namespace shell
