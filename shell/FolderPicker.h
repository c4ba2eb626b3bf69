#pragma once

#include <QString>
#include <memory>

class QFileDialog;

namespace shell {

// The folder picker: opens in startFolder, or in the home folder where that is empty
// or gone; a folder's full path, or "1" when none was chosen.
QString SelectFolder(const QString& startFolder);
// The picker's dialog, not yet shown.
std::unique_ptr<QFileDialog> folderDialog(const QString& startFolder);

}  // namespace shell
