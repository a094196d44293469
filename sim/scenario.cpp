/*
 * Parses INI text into sections of ordered key/value pairs and answers typed lookups over them.
 * Parse keeps every assignment, duplicates included, and the getters find the section by its
 * lowercased name and take the last matching key. LoadDefault takes its text from the file named
 * by the environment variable, then from an ini file beside the loaded shared object, then from
 * the built-in text, and records where it came from. ParseInt is the integer reader shared by
 * GetInt, GetIntList and RtkChip.
 */
#include "sim/scenario.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // "/etc/k.ini" gives "/etc", "k.ini" gives ".", and "/k.ini" gives an empty folder.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder of the shared object that holds this code.
std::string ModuleFolder() {
  Dl_info info{};
  // Looks up the module holding this function's own address, and gives an empty string when dladdr
  // cannot tell.
  if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return FolderOf(info.dli_fname);
}

}  // namespace

std::optional<int64_t> ParseInt(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  // Base 0 reads "0x" as hexadecimal and also a leading 0 as octal, so "010" is 8. errno catches
  // overflow, and the *end check rejects trailing text such as "12ms".
  const long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno != 0 || end == s.c_str() || *end != '\0') return std::nullopt;
  return v;
}

Scenario Scenario::Parse(std::string_view text) {
  Scenario sc;
  std::string section;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view l = Trim(line);
    if (l.empty() || l.front() == '#' || l.front() == ';') continue;
    if (l.front() == '[') {
      const auto close = l.find(']');
      // Without a closing bracket, the rest of the line is the name, and "[ RTK ]" becomes "rtk".
      section = Lower(Trim(l.substr(1, close == std::string_view::npos ? l.size() - 1 : close - 1)));
      // Creates the section even when it has no keys. Keys before any header land in a section
      // with an empty name.
      sc.sections_[section];
      continue;
    }
    const auto eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    // Splits at the first '=', so "a = b=c" gives the value "b=c". Keys are lowercased but values
    // keep their case, and a '#' after a value stays part of it.
    sc.sections_[section].emplace_back(Lower(Trim(l.substr(0, eq))), std::string(Trim(l.substr(eq + 1))));
  }
  return sc;
}

const char* Scenario::BuiltinDefault() {
  // One KT900 attached, every part older than the demo package.
  return R"([device]
attached = true
)";
}

Scenario Scenario::LoadDefault() {
  // An empty variable is ignored, and an unreadable file falls through to the next source.
  if (const char* env = std::getenv("KT900_SIM_SCENARIO"); env != nullptr && *env != '\0') {
    if (auto text = ReadFile(env)) {
      Scenario sc = Parse(*text);
      sc.origin_ = env;
      sc.folder_ = FolderOf(env);
      return sc;
    }
  }
  const std::string besideLibrary = ModuleFolder() + "/kt900-sim.ini";
  if (auto text = ReadFile(besideLibrary)) {
    Scenario sc = Parse(*text);
    sc.origin_ = besideLibrary;
    sc.folder_ = FolderOf(besideLibrary);
    return sc;
  }
  return Parse(BuiltinDefault());
}

bool Scenario::Has(std::string_view section, std::string_view key) const {
  const auto it = sections_.find(Lower(section));
  if (it == sections_.end()) return false;
  const std::string k = Lower(key);
  return std::any_of(it->second.begin(), it->second.end(), [&](const auto& kv) { return kv.first == k; });
}

std::string Scenario::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
  const auto it = sections_.find(Lower(section));
  if (it == sections_.end()) return std::string(fallback);
  const std::string k = Lower(key);
  // The last assignment of a key wins.
  for (auto kv = it->second.rbegin(); kv != it->second.rend(); ++kv) {
    if (kv->first == k) return kv->second;
  }
  return std::string(fallback);
}

int64_t Scenario::GetInt(std::string_view section, std::string_view key, int64_t fallback) const {
  if (!Has(section, key)) return fallback;
  return ParseInt(Get(section, key)).value_or(fallback);
}

double Scenario::GetDouble(std::string_view section, std::string_view key, double fallback) const {
  if (!Has(section, key)) return fallback;
  const std::string s = Get(section, key);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod takes any leading number, so "2.5ms" gives 2.5; only text with no number at all gives
  // fallback.
  return end == s.c_str() ? fallback : v;
}

bool Scenario::GetBool(std::string_view section, std::string_view key, bool fallback) const {
  if (!Has(section, key)) return fallback;
  const std::string v = Lower(Get(section, key));
  if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
  if (v == "false" || v == "no" || v == "off" || v == "0") return false;
  // Any other word, such as "enabled", gives fallback.
  return fallback;
}

std::vector<int64_t> Scenario::GetIntList(std::string_view section, std::string_view key) const {
  std::vector<int64_t> out;
  std::string item;
  // The appended ',' flushes the last item. Empty items and items ParseInt rejects are dropped, so
  // "1,,x,0x10" gives {1, 16}.
  for (char c : Get(section, key) + ",") {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      if (auto v = ParseInt(item)) out.push_back(*v);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  return out;
}

std::vector<std::string> Scenario::Keys(std::string_view section) const {
  std::vector<std::string> out;
  const auto it = sections_.find(Lower(section));
  if (it == sections_.end()) return out;
  for (const auto& kv : it->second) {
    // A key assigned more than once is listed once, at its first position.
    if (std::find(out.begin(), out.end(), kv.first) == out.end()) out.push_back(kv.first);
  }
  return out;
}

}  // namespace sim
