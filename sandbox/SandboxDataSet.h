#pragma once

#include "sandbox/SandboxTable.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// Every replicated table of the sandbox, empty or filled from a data set: a folder with one text file
// per table, named after the table with ".txt" (see SandboxTable::LoadText).
class SandboxDataSet {
 public:
  SandboxDataSet();

  // Loads every "<Table>.txt" of the folder; tables without a file stay empty. False (with the first
  // reason) when a file cannot be read or a row does not fit its table; the tables loaded stay.
  bool LoadFolder(const std::string& folder, std::string* error);

  SandboxTable* Table(std::string_view name);
  const SandboxTable* Table(std::string_view name) const;

 private:
  // Letter case ignored, hashed: every change looks its table up by name.
  std::unordered_map<std::string, std::unique_ptr<SandboxTable>, FoldedNameHash, FoldedNameEqual> tables_;
};
