// The seeded message file of the search benchmark: a vocabulary of 5,000 Vietnamese syllables,
// 1,000,000 messages whose words follow a Zipf law over it, kept in the cache folder under a name
// that carries the seed, so every run searches the same text and builds it only once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::bench {

struct SearchCorpus {
  std::filesystem::path file;
  std::string key;
  std::vector<std::string> vocabulary;  // most frequent first
};

inline constexpr std::uint32_t kCorpusSeed = 20'260'321;
inline constexpr int kCorpusWords = 5'000;
inline constexpr int kCorpusMessages = 1'000'000;
inline constexpr int kCorpusConversations = 2'000;

// The vocabulary of a seed, the same on every run.
std::vector<std::string> corpusVocabulary(std::uint32_t seed);
// The cached file of the seed, built first when missing (into a temporary name, then moved).
SearchCorpus openSearchCorpus(std::uint32_t seed);

}  // namespace qv::bench
