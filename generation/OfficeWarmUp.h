#pragma once

#include <QString>

#include "office/Engine.h"

namespace generation {

// An office's first loads and saves cost more than its later ones (its filters, fonts
// and caches are read on first use): while the teacher picks her folders, the office
// opens copies of the samples in samplesFolder, the template laid out as PDF and merged
// with one made-up record into a Word 97 file, and the roster opened and closed unsaved,
// so that her first 确定 finds it warm; then the further instances a class alone lays
// its certificates out on (and prepares its roster on) start and warm up on copies of
// the sample template and roster, and stay for her runs. No file of the teacher's is
// opened; a failure only goes to the log.
void warmUpOffice(office::Engine& engine, const QString& samplesFolder);

}  // namespace generation
