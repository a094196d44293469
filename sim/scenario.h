// A scenario: what the simulated KT900 holds and which faults it injects.
// INI text: [section] lines and key = value lines; names are case-insensitive,
// '#' or ';' at the start of a line comments it out. See docs/simulator.md.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Scenario {
 public:
  Scenario() = default;
  static Scenario Parse(std::string_view text);
  // Reads the scenario the simulator build uses: $KT900_SIM_SCENARIO, else
  // kt900-sim.ini beside the library file, else the built-in default.
  static Scenario LoadDefault();
  static const char* BuiltinDefault();

  bool Has(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback = "") const;
  // Decimal or 0x-hexadecimal; `fallback` when missing or unreadable.
  int64_t GetInt(std::string_view section, std::string_view key, int64_t fallback) const;
  double GetDouble(std::string_view section, std::string_view key, double fallback) const;
  // true/yes/on/1 and false/no/off/0.
  bool GetBool(std::string_view section, std::string_view key, bool fallback) const;
  // A list of integers separated by ',' or blanks ("1,0,0,12", "0x19 0xC0").
  std::vector<int64_t> GetIntList(std::string_view section, std::string_view key) const;
  // Every key of a section, in file order.
  std::vector<std::string> Keys(std::string_view section) const;

  // Where the scenario came from (a path, "environment", or "built-in").
  const std::string& origin() const { return origin_; }
  // The folder of the scenario file, for relative paths in it (empty: none).
  const std::string& folder() const { return folder_; }

 private:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections_;
  std::string origin_ = "built-in";
  std::string folder_;
};

// Parses an integer as the scenario does; nullopt when it does not read.
std::optional<int64_t> ParseInt(std::string_view text);

}  // namespace sim
