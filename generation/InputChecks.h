#pragma once

#include <QString>

#include "generation/Refusal.h"
#include "generation/RunInputs.h"
#include "office/Spreadsheet.h"

namespace generation {

// What a run needs of the desktop before it opens anything: the roster file and its
// folder writable (the save renames into that folder) with room for a copy, the roster
// held open by no office (a lock an office that is gone left behind is removed), the
// template readable, and the output folder there (it is made when missing), writable
// and with room. Returns what to tell the teacher when one of them fails. An output
// folder only inspected is not made: a missing one must be makeable.
enum class OutputFolder { Made, Inspected };
Check checkInputs(const RunInputs& inputs, const office::Spreadsheet& spreadsheet,
                  OutputFolder output = OutputFolder::Made);

// Whether this process may write to path: access() rather than the permission bits, for
// it knows read-only mounts, and root.
bool writable(const QString& path);

// The roster is open for editing elsewhere: who holds it, as the lock beside it says.
Refusal lockRefusal(const QString& rosterPath, const office::FileHolder& holder);

}  // namespace generation
