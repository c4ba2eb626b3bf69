#pragma once

#include <QObject>
#include <QString>

namespace generation {

// Tells how far a run has come, for a window to show: the roster first, then one step
// per printed class's document.
class RunProgress : public QObject {
  Q_OBJECT

 signals:
  void advanced(const QString& step, int done, int total);
};

}  // namespace generation
