#pragma once

#include <QList>
#include <QString>

namespace shell {

// One entry of a help file's contents: its title, the page it opens, and how deep it
// stands in the contents (0 at the top).
struct HelpTopic {
  QString name;
  QString page;
  int depth = 0;

  bool operator==(const HelpTopic&) const = default;
};

// The entries of a contents file (.hhc, an HTML list of sitemap objects), in order.
QList<HelpTopic> parseHelpContents(const QString& hhc);

}  // namespace shell
