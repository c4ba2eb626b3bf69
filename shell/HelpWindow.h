#pragma once

#include <QList>
#include <QTextBrowser>
#include <QWidget>

#include "shell/ChmFile.h"
#include "shell/HelpContents.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

// Reads pages out of a compiled HTML help file (.chm) for a QTextBrowser; links
// between pages, stylesheets and pictures resolve inside the file.
class ChmBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit ChmBrowser(QWidget* parent = nullptr);

  // Opens the file and shows its default topic; false when it cannot be read.
  bool openHelpFile(const QString& path);
  // The file's contents; empty when it has none.
  QList<HelpTopic> contents() const;
  // The address of a page of the file.
  static QUrl pageUrl(const QString& page);

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  ChmFile file_;
};

// The program's help viewer: the contents beside the page, and back, forward and home.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  HelpWindow(const QString& helpFile, QWidget* parent = nullptr);

  // The program's one help window: made on the first call, gone with owner, and shown
  // and raised again on each call after, where the teacher left it.
  static HelpWindow* showShared(const QString& helpFile, QWidget* owner);

  ChmBrowser* browser() const { return browser_; }
  QTreeWidget* contents() const { return contents_; }
  QAction* backAction() const { return back_; }
  QAction* forwardAction() const { return forward_; }
  QAction* homeAction() const { return home_; }

 private:
  void fillContents(const QList<HelpTopic>& topics);
  void markShownPage(const QUrl& source);

  QString helpFile_;
  ChmBrowser* browser_;
  QTreeWidget* contents_;
  QAction* back_;
  QAction* forward_;
  QAction* home_;
};

}  // namespace shell
