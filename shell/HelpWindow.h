#pragma once

#include <QTextBrowser>
#include <QWidget>

struct chmFile;

namespace shell {

// Reads pages out of a compiled HTML help file (.chm) for a QTextBrowser; links
// between pages and pictures resolve inside the file.
class ChmBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit ChmBrowser(QWidget* parent = nullptr);
  ~ChmBrowser() override;

  // Opens the file and shows its default topic; false when it cannot be read.
  bool openHelpFile(const QString& path);

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QByteArray object(const QString& path) const;
  QString defaultTopic() const;

  chmFile* chm_ = nullptr;
};

// The program's help viewer.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  HelpWindow(const QString& helpFile, QWidget* parent = nullptr);

  ChmBrowser* browser() const { return browser_; }

 private:
  ChmBrowser* browser_;
};

}  // namespace shell
