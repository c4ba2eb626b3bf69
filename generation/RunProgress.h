#pragma once

#include <QObject>
#include <QString>

namespace generation {

// Tells how far a run has come, for a window to show: the roster, the template, then
// the records done as the classes' documents are made, with the documents in work.
class RunProgress : public QObject {
  Q_OBJECT

 signals:
  void advanced(const QString& step, int done, int total);
};

}  // namespace generation
