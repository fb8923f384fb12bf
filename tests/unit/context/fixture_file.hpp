#pragma once
// Expected data kept in text files beside the tests, typed by hand from what the product must
// hold, so that a slip in the product's own lists cannot also slip into what it is held against.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tembrel::context {

// The lines of tests/unit/context/fixtures/<name>, less blank lines and "#" comments.
inline std::vector<std::string> fixture_lines(std::string_view name) {
  const std::string path =
      std::string(TEMBREL_SOURCE_DIR) + "/tests/unit/context/fixtures/" + std::string(name);
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    lines.push_back(line);
  }
  return lines;
}

// Named lists: a line at the margin names a list, the indented lines after it hold its entries,
// separated by spaces.
inline std::map<std::string, std::vector<std::string>> fixture_lists(std::string_view name) {
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::string>* current = nullptr;
  for (const std::string& line : fixture_lines(name)) {
    if (line.front() != ' ') {
      current = &lists[line];
      continue;
    }
    if (!current) {
      ADD_FAILURE() << "entries before the first list name in " << name;
      break;
    }
    std::istringstream words(line);
    for (std::string word; words >> word;) current->push_back(word);
  }
  return lists;
}

}  // namespace tembrel::context
