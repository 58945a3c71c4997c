// Times the shipped DLL at full size, and prints one "name value" line for each figure. Times are medians.
#include "examples/host/Player.h"
#include "platform/Format.h"
#include "platform/Thread.h"
#include "sim/converters/Registration.h"
#include "sim/player/DatabaseWriter.h"

#include <psapi.h>

#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>

namespace {

constexpr WORD kFullSize = 65'000;
constexpr WORD kTenthSize = 6'500;
constexpr int kRounds = 5;
constexpr int kCopyRounds = 5;
constexpr DWORD kBlockSize = 64 << 10;
constexpr DWORD kLargeAudioSize = 256 << 20;
constexpr double kMebibyte = 1 << 20;

void Print(const char* name, double value) {
    std::cout << name << ' ' << std::fixed << std::setprecision(2) << value << '\n' << std::flush;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.at(values.size() / 2);
}

ComPtr<IKivManager6> StartManager() {
    static const CLoadedModule plugIn(LoadLibraryW(sim::BesideProgram(L"TolvoKIVAPI.dll").c_str()));
    Require(plugIn, E_FAIL);
    ComPtr<IClassFactory> factory;
    Check(FindExport<decltype(DllGetClassObject)>(plugIn.Get(), "DllGetClassObject")(__uuidof(TolvoKivManager),
                                                                                     IID_PPV_ARGS(&factory)));
    ComPtr<IKivManager6> manager;
    Check(factory->CreateInstance(nullptr, IID_PPV_ARGS(&manager)));
    Check(manager->Initialize2(0, 0, 0, 0));
    return manager;
}

/// A manager from its start-up, with a transaction on the loaded player.
struct SHost {
    const ComPtr<IKivManager6> manager;
    CPlayer player;

    SHost() : manager(StartManager()), player(*manager.Get()) {}

    void Transfer(const std::filesystem::path& file, ItemId group) {
        player.Transfer({file}, group, [](int) {});
    }
};

/// Silence at 44.1 kHz, 16 bits, stereo. `audioSize` is a multiple of the block size.
std::filesystem::path MakeWav(const wchar_t* name, DWORD audioSize) {
    constexpr DWORD kRestOfHeader = 36;
    Bytes header;
    const auto append = [&](std::string_view id, std::initializer_list<DWORD> numbers) {
        Append(header, AsBytes(id));
        for (const DWORD number : numbers) {
            AppendNumber<DWORD, std::endian::little>(header, number);
        }
    };
    append("RIFF", {kRestOfHeader + audioSize});
    append("WAVEfmt ", {16, MAKELONG(1, 2), 44'100, 176'400, MAKELONG(4, 16)});
    append("data", {audioSize});

    std::filesystem::path path = sim::BesideProgram(name);
    std::ofstream file(path, std::ios::binary);
    file << AsText(header);
    const std::string block(kBlockSize, '\0');
    for (DWORD written = 0; written < audioSize; written += kBlockSize) {
        file << block;
    }
    Require(file.flush().good(), E_FAIL);
    file.close();
    // On the disk, so that the first figure does not pay for writing it back.
    const CHandle written(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    Require(FlushFileBuffers(written.Get()), E_FAIL);
    return path;
}

/// Reads every title, and answers the number of tracks.
std::size_t Browse(const CPlayer& player, ItemId parent) {
    std::size_t tracks = 0;
    for (const ItemId item : player.Children(parent)) {
        player.Property(item, e_lItemFringe_Title);
        tracks += player.IsTrack(item) ? 1 : Browse(player, item);
    }
    return tracks;
}

struct STimes {
    std::vector<double> load;
    std::vector<double> browse;
    std::vector<double> transfer;
    std::vector<double> commit;
};

/// Each round loads the library, walks it, adds one small track and commits.
STimes TimeRounds(std::size_t trackCount, int rounds) {
    constexpr std::size_t kTreeCount = 4;
    const std::filesystem::path wav = MakeWav(L"small.wav", kBlockSize);
    STimes times;
    for (int round = 0; round < rounds; ++round) {
        std::optional<SHost> host;
        times.load.push_back(Seconds([&] { host.emplace(); }));
        CPlayer& player = host->player;
        times.browse.push_back(Seconds([&] {
            const std::size_t seen =
                Browse(player, player.Root(e_lItemTree_Group)) + Browse(player, player.Root(e_lItemTree_DataBase));
            // A database that was refused would load very quickly.
            Require(seen >= kTreeCount * (trackCount + round), E_KIV_BADFORMAT);
        }));
        const ItemId group = player.CreateGroup(L"New");
        times.transfer.push_back(Seconds([&] { host->Transfer(wav, group); }));
        times.commit.push_back(Seconds([&] { player.Commit(); }));
    }
    return times;
}

STimes TimeLibrary(WORD trackCount) {
    const sim::CSimulatedPlayer hardware;
    if (trackCount != 0) {
        stored::Write(hardware, stored::LargeLibrary(trackCount));
    }
    return TimeRounds(trackCount, kRounds);
}

/// Answers the seconds that the reads and writes took. The copy is flushed after that, so that the next figure does not
/// pay for writing it back.
double CopyPlainly(const std::filesystem::path& from, const std::filesystem::path& to) {
    const CHandle source(CreateFileW(from.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const CHandle target(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    Bytes block(kBlockSize);
    const double seconds = Seconds([&] {
        for (DWORD size = kBlockSize; size == kBlockSize;) {
            Require(ReadFile(source.Get(), block.data(), kBlockSize, &size, nullptr), E_KIV_READFAILED);
            Require(WriteFile(target.Get(), block.data(), size, &size, nullptr), E_KIV_WRITEFAILED);
        }
    });
    Require(FlushFileBuffers(target.Get()), E_KIV_WRITEFAILED);
    return seconds;
}

double CopyRatio() {
    const std::filesystem::path wav = MakeWav(L"large.wav", kLargeAudioSize);
    const std::filesystem::path deviceFile = sim::BesideProgram(L"large.tva");
    std::vector<double> ratios;
    for (int round = 0; round < kCopyRounds; ++round) {
        const sim::CSimulatedPlayer hardware;
        SHost host;
        const ItemId group = host.player.CreateGroup(L"New");
        const double converted = Seconds([&] { host.Transfer(wav, group); });
        if (round == 0) {
            std::filesystem::remove(deviceFile);
            CopyPlainly(hardware.Path(L"\\TVRAUDIO\\10F00\\10000001.TVA"), deviceFile);
        }
        const double copied = Seconds([&] { host.Transfer(deviceFile, group); });
        const double plain = CopyPlainly(wav, hardware.Path(L"\\PLAIN.BIN"));
        ratios.push_back(plain / std::max(converted, copied));
        host.player.Commit();
    }
    std::filesystem::remove(wav);
    std::filesystem::remove(deviceFile);
    return Median(ratios);
}

/// Leaves the full library on the player.
void PrintTimes() {
    Print("copy_ratio", CopyRatio());
    const STimes empty = TimeLibrary(0);
    const STimes tenth = TimeLibrary(kTenthSize);
    const STimes full = TimeLibrary(kFullSize);
    const auto growth = [&](std::vector<double> STimes::*step) {
        return (Median(full.*step) / kFullSize) / (Median(tenth.*step) / kTenthSize);
    };
    Print("load_s", Median(full.load));
    Print("commit_s", Median(full.commit));
    Print("load_growth", growth(&STimes::load));
    Print("commit_growth", growth(&STimes::commit));
    Print("browse_growth", growth(&STimes::browse));
    Print("transfer_growth", Median(full.transfer) / Median(empty.transfer));
}

/// Needs a process of its own, in which no memory has gone into writing the library.
void PrintPeakMemory() {
    const sim::CSimulatedPlayer hardware({.keepContents = true});
    TimeRounds(kFullSize, 1);
    PROCESS_MEMORY_COUNTERS memory{};
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory), E_FAIL);
    Print("peak_mb", static_cast<double>(memory.PeakWorkingSetSize) / kMebibyte);
}

} // namespace

int main(int argc, char** argv) {
    const CComApartment apartment;
    const HRESULT result = Guarded([&] {
        sim::InstallProductFamily();
        sim::RegisterConverters();
        if (argc > 1 && std::string_view(argv[1]) == "memory") {
            PrintPeakMemory();
        } else {
            PrintTimes();
        }
    });
    if (FAILED(result)) {
        std::cerr << Format("The benchmark failed with 0x%08X.\n", result);
    }
    return FAILED(result) ? EXIT_FAILURE : EXIT_SUCCESS;
}
