// Test helpers: the records of this process's log file, and scratch folders.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control.h"
#include "device_state.h"
#include "logging.h"
#include "support/scratch_folder.h"

namespace testlog {

// Every line of the log file, once everything handed over is written.
inline std::vector<std::string> Records() {
  EnsureLogManager();
  gLogManager->Flush();
  std::vector<std::string> lines;
  std::ifstream in(gLogManager->file());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Records written from now on (the file is shared by every test of the process).
class RecordsSince {
 public:
  RecordsSince() : start_(Records().size()) {}
  std::vector<std::string> Get() const {
    auto all = Records();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(start_, all.size())), all.end()};
  }
  // The new records whose text contains `needle`.
  std::vector<std::string> Matching(const std::string& needle) const {
    std::vector<std::string> out;
    for (auto& r : Get())
      if (r.find(needle) != std::string::npos) out.push_back(r);
    return out;
  }

 private:
  std::size_t start_;
};

using test_support::ScratchFolder;

}  // namespace testlog
