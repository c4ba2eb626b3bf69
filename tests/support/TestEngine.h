#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "office/Engine.h"

namespace office::lo {
class LoEngine;
}

namespace testsupport {

// One engine serves a whole test program. Null when LibreOffice is not installed, or
// when it did not start: engineStartError() then says why.
office::Engine* sharedEngine();
QString engineStartError();
void releaseSharedEngine();
bool officeInstalled();
// "LibreOffice not found at …: the office tests cannot run".
QString officeMissing();
// The shared engine as the LibreOffice implementation it is, for fixtures and tests that
// reach its instance; throws std::runtime_error when it did not start.
office::lo::LoEngine& linkedEngine();

// Loads a document hidden and stores it under another name with one of the engine's
// filters ("MS Excel 97", "MS Word 97 Vorlage", "writer_pdf_Export": every page the
// layout has, empty ones included).
void convertDocument(const QString& sourcePath, const QString& targetPath, const QString& filterName);
// A copy of a text document with every paragraph justified (body, table cells, frames),
// stored as Word 97.
void storeJustified(const QString& sourcePath, const QString& targetPath);
// The workbook or document converted to flat ODF, to look at what it holds.
QString flatXmlOf(const QString& path, const QString& filter);

// Live soffice processes that a process started, by their pipe name; a dead one not
// yet reaped holds nothing any more and does not count.
QList<qint64> officeProcessIdsOf(qint64 pid);
int officeProcessesOf(qint64 pid);
int officeProcessesOfThisProcess();

}  // namespace testsupport
