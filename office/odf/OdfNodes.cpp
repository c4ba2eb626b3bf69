/*
 * Sorts ODF text elements by their qualified tag names and flattens body nodes into a list of
 * paragraphs and tables. blocksOf passes each node to collectBlocks, which appends to one shared
 * list. The nodes are handles into the caller's document, and nothing here changes that tree.
 */
#include "office/odf/OdfNodes.h"

#include <cstring>
#include <string>

namespace office {

namespace {

bool endsWith(const std::string& text, const char* tail) {
  const size_t length = std::strlen(tail);
  return text.size() > length && text.compare(text.size() - length, length, tail) == 0;
}

// Stops at a paragraph or table, so a table is one block whatever its cells hold. RecordPages uses
// positions in this list as page starts, so counting another element would shift them.
void collectBlocks(pugi::xml_node node, std::vector<pugi::xml_node>& blocks) {
  if (isParagraph(node) || named(node, "table:table")) {
    blocks.push_back(node);
    return;
  }
  const std::string name = node.name();
  // The table of content needs its own entry: its name lacks the "-index" ending that admits
  // text:alphabetical-index.
  const bool holdsBlocks = name == "text:section" || name == "text:list" || name == "text:list-item" ||
                           name == "text:list-header" || name == "text:index-body" || name == "text:index-title" ||
                           name == "text:table-of-content" || endsWith(name, "-index");
  if (!holdsBlocks) return;
  for (auto child : node.children()) {
    if (child.type() == pugi::node_element) collectBlocks(child, blocks);
  }
}

}  // namespace

bool named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

bool isParagraph(const pugi::xml_node& node) { return named(node, "text:p") || named(node, "text:h"); }

bool isBodyDeclaration(const pugi::xml_node& node) {
  const std::string name = node.name();
  return name == "office:forms" || endsWith(name, "-decls") || name == "table:calculation-settings" ||
         name == "table:content-validations" || name == "table:label-ranges";
}

std::vector<pugi::xml_node> blocksOf(const std::vector<pugi::xml_node>& nodes) {
  std::vector<pugi::xml_node> blocks;
  for (auto node : nodes) collectBlocks(node, blocks);
  return blocks;
}

// Where neither parent has the name, the result is a null node, whose attributes read as empty.
pugi::xml_node styleNamed(pugi::xml_node automaticStyles, pugi::xml_node styles, const char* name) {
  const auto automatic = automaticStyles.find_child_by_attribute("style:style", "style:name", name);
  return automatic ? automatic : styles.find_child_by_attribute("style:style", "style:name", name);
}

}  // namespace office
