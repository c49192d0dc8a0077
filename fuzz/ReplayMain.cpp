// Without libFuzzer (any compiler): feeds every file of the folders or files
// named on the command line to the target once, so the seed corpora and the
// inputs of past findings run with every build, and the targets keep compiling.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

int Replay(const std::filesystem::path& File)
{
    std::ifstream In(File, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
    return 1;
}

} // namespace

int main(int Argc, char** Argv)
{
    int Count = 0;
    for (int I = 1; I < Argc; ++I) {
        const std::filesystem::path Arg(Argv[I]);
        if (!std::filesystem::is_directory(Arg)) {
            Count += Replay(Arg);
            continue;
        }
        for (const auto& Entry : std::filesystem::directory_iterator(Arg))
            if (Entry.is_regular_file())
                Count += Replay(Entry.path());
    }
    std::printf("%d inputs replayed\n", Count);
    return Count > 0 ? 0 : 1;
}
