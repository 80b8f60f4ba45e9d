// A main for the fuzz targets without libFuzzer: feeds every file named on
// the command line, or found directly inside a folder named there, to
// LLVMFuzzerTestOneInput once, in name order, after LLVMFuzzerInitialize when
// the target has one. A failed check aborts, as it does under libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The inputs an argument names: the file itself, or a folder's regular files.
std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& Argument) {
    std::vector<std::filesystem::path> inputs;
    if (!std::filesystem::is_directory(Argument)) {
        inputs.push_back(Argument);
        return inputs;
    }
    for (const auto& entry : std::filesystem::directory_iterator(Argument))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool Replay(const std::filesystem::path& Input) {
    std::ifstream file(Input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", Input.string().c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", Input.string().c_str(), bytes.size());
    // A copy of exactly the input's size, so that AddressSanitizer sees a
    // read past its end.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <input file or folder>...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::exists(argv[i], error)) {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
        for (const auto& input : InputsOf(argv[i])) {
            if (!Replay(input)) return 2;
            ++replayed;
        }
    }
    std::fprintf(stderr, "%zu inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 2;
}
