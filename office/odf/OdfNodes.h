#pragma once

#include <pugixml.hpp>
#include <vector>

// Small readings of ODF text elements that the body's copies and their pages share.

namespace office {

bool named(const pugi::xml_node& node, const char* name);

// A paragraph or a heading.
bool isParagraph(const pugi::xml_node& node);

// Declarations and form containers head the body once; they are not part of a copy.
bool isBodyDeclaration(const pugi::xml_node& node);

// The paragraphs and tables of these body nodes, in reading order, as the office counts
// them: those of sections, lists and indexes, not those of tables, frames and shapes.
std::vector<pugi::xml_node> blocksOf(const std::vector<pugi::xml_node>& nodes);

// A style of the family's element by its name: an automatic one, else a common one.
pugi::xml_node styleNamed(pugi::xml_node automaticStyles, pugi::xml_node styles, const char* name);

}  // namespace office
