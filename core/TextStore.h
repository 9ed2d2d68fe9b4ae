#pragma once

#include <memory>
#include <string_view>
#include <vector>

// Storage for texts that never moves what it holds: the views Keep hands
// out stay valid for as long as the store lives, also when it is moved.
class TextStore {
public:
    std::string_view Keep(std::string_view text);

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::unique_ptr<char[]>> chunks_;  // the last one is being filled
    std::vector<std::unique_ptr<char[]>> large_;
    std::size_t used_ = kChunk;
};
