// Times the shipped DLL at full size, and prints one "name value" line for each figure. Times are medians.
#include "examples/host/Player.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "sim/converters/Registration.h"
#include "sim/player/DatabaseWriter.h"

#include <psapi.h>

#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>

namespace {

constexpr WORD kFullSize = 65'000;
constexpr WORD kTenthSize = 6'500;
constexpr int kRounds = 5;
constexpr int kCopyRounds = 5;
constexpr DWORD kBlockSize = 64 << 10;
constexpr DWORD kLargeAudioSize = 256 << 20;
constexpr DWORD kShortAudioSize = 4 << 10;
constexpr WORD kTracksToAnAlbum = 10; // as in the large library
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

/// Silence at 44.1 kHz, 16 bits, stereo. `audioSize` is below the block size, or a multiple of it.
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
    const std::string block(std::min(audioSize, kBlockSize), '\0');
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

/// Answers the seconds that the reads, the writes and the flush took: a transfer, too, flushes its file to the medium.
double CopyPlainly(const std::filesystem::path& from, const std::filesystem::path& to) {
    const CHandle source(CreateFileW(from.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const CHandle target(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    Bytes block(kBlockSize);
    return Seconds([&] {
        for (DWORD size = kBlockSize; size == kBlockSize;) {
            Require(ReadFile(source.Get(), block.data(), kBlockSize, &size, nullptr), E_KIV_READFAILED);
            Require(WriteFile(target.Get(), block.data(), size, &size, nullptr), E_KIV_WRITEFAILED);
        }
        Require(FlushFileBuffers(target.Get()), E_KIV_WRITEFAILED);
    });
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

/// On the player, of the track of that number.
std::wstring TrackFilePath(WORD number) {
    return FormatWide("\\TVRAUDIO\\10F%02X\\1000%04X.TVA", number >> 8, number);
}

/// What transfers leave on the player for a short track of each number on its album, from 1 on.
std::vector<Bytes> NumberedAudioFiles() {
    const std::filesystem::path wav = MakeWav(L"short.wav", kShortAudioSize);
    const sim::CSimulatedPlayer hardware;
    {
        SHost host;
        const CBstr id = CBstr::Copy(AttachedPlayers(*host.manager.Get())[0]);
        const ItemId group = host.player.CreateGroup(L"New");
        for (WORD number = 1; number <= kTracksToAnAlbum; ++number) {
            host.Transfer(wav, group);
            // Written into the audio file by the commit.
            CVariant text = CVariant::FromText(std::to_wstring(number));
            SKivItemPropertyInfo_ property{e_lItemFringe_OriginalTrackNumber, E_UNEXPECTED, 1, &text};
            Check(host.manager->SetItemProperty(id.Get(), host.player.Children(group).back(), 1, &property));
            Check(property.m_hrResult);
        }
        host.player.Commit();
    }
    std::vector<Bytes> files;
    for (WORD number = 1; number <= kTracksToAnAlbum; ++number) {
        files.push_back(hardware.Read(TrackFilePath(number)));
    }
    std::filesystem::remove(wav);
    return files;
}

struct SRebuild {
    double ratio;
    int audioOpens;
};

struct SRebuilds {
    SRebuild withAudio;
    SRebuild withoutAudio;
};

/// The load of the full library with its album tree's file lost, which files that tree anew, over the load with the
/// file there; and how many audio files the first opened or tried to. Without audio files on the player, then with
/// them: each album's tracks numbered backwards, so that the tree filed anew shows each album's last track first.
SRebuilds TimeRebuild() {
    constexpr const wchar_t* kAlbumTree = L"\\TVRAUDIO\\01TREE03.DAT";
    constexpr std::size_t kAlbumTreeIndex = 1;
    const std::vector<Bytes> audioFiles = NumberedAudioFiles();
    const sim::CSimulatedPlayer hardware;
    stored::Write(hardware, stored::LargeLibrary(kFullSize));
    const auto timeLoad = [](const wchar_t* firstTrack) {
        std::optional<SHost> host;
        const double seconds = Seconds([&] { host.emplace(); });
        // A database that was refused, or a tree that was left empty or in another order, would load very quickly.
        const CPlayer& player = host->player;
        const ItemId albums = player.Children(player.Root(e_lItemTree_DataBase)).at(kAlbumTreeIndex);
        Require(Browse(player, albums) == kFullSize, E_KIV_BADFORMAT);
        if (firstTrack != nullptr) {
            const ItemId track = player.Children(player.Children(albums).at(0)).at(0);
            Require(BstrView(player.Property(track, e_lItemFringe_Title).bstrVal) == firstTrack, E_KIV_BADFORMAT);
        }
        return seconds;
    };
    const auto timeRounds = [&](const wchar_t* firstTrack) {
        std::vector<double> ratios;
        int audioOpens = 0;
        for (int round = 0; round < kRounds; ++round) {
            const double sound = timeLoad(nullptr);
            hardware.Remove(kAlbumTree);
            hardware.Io().Reset();
            const double rebuilt = timeLoad(firstTrack);
            ratios.push_back(rebuilt / sound);
            for (const auto& [path, kinds] : hardware.Io().CallsByPath()) {
                const auto opens = kinds.find(sim::EIo::Open);
                audioOpens += path.ends_with(L".TVA") && opens != kinds.end() ? opens->second : 0;
            }
        }
        return SRebuild{Median(ratios), audioOpens / kRounds};
    };
    const SRebuild withoutAudio = timeRounds(L"The song numbered 00001");
    for (WORD number = 1; number <= kFullSize; ++number) {
        const std::size_t onAlbum = kTracksToAnAlbum - 1 - (number - 1) % kTracksToAnAlbum; // from 0
        hardware.Write(TrackFilePath(number), audioFiles.at(onAlbum));
    }
    return {timeRounds(L"The song numbered 00010"), withoutAudio};
}

/// Leaves the full library on the player.
void PrintTimes() {
    Print("copy_ratio", CopyRatio());
    const SRebuilds rebuild = TimeRebuild();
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
    Print("rebuild_ratio", rebuild.withAudio.ratio);
    Print("rebuild_ratio_without_audio", rebuild.withoutAudio.ratio);
    Print("rebuild_audio_opens", std::max(rebuild.withAudio.audioOpens, rebuild.withoutAudio.audioOpens));
}

// A model of a player's bus, on which the count of calls and bytes matters and the CPU does not. Seeks and queries are
// answered by the system's cache, and cost nothing here.
constexpr double kCallSeconds = 1e-3;
constexpr double kReadBytesPerSecond = 30e6;
constexpr double kWriteBytesPerSecond = 20e6;
constexpr double kKilobyte = 1000;
constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kLeastRunGap = 4 << 10; // changed sectors closer than this go in one write
constexpr std::size_t kLeastReadSize = 1 << 20;
constexpr sim::EIo kCallKinds[] = {
    sim::EIo::Open,          sim::EIo::OpenForWriting, sim::EIo::Read,     sim::EIo::Write, sim::EIo::Flush,
    sim::EIo::Resize,        sim::EIo::Delete,         sim::EIo::Move,     sim::EIo::Copy,  sim::EIo::MakeFolder,
    sim::EIo::SetAttributes, sim::EIo::Control,        sim::EIo::FreeSpace};
constexpr sim::EIo kQueryKinds[] = {sim::EIo::Seek, sim::EIo::Query};

using FileContents = std::map<std::wstring, Bytes>;

/// Every file of the player, by its path in upper case, read past the simulation.
FileContents Snapshot(const sim::CSimulatedPlayer& player) {
    FileContents files;
    for (const std::wstring& path : player.Files()) {
        files[ToUpperAscii(path)] = player.Read(path);
    }
    return files;
}

/// The 512-byte sectors of a file that differ, and the writes that would carry them.
struct SChange {
    std::size_t sectors = 0;
    std::size_t runs = 0;
    std::size_t runBytes = 0;
};

SChange Compare(ByteView before, ByteView after) {
    const auto sector = [](ByteView bytes, std::size_t index) {
        const std::size_t begin = std::min(bytes.size(), index * kSectorSize);
        return bytes.subspan(begin, std::min(kSectorSize, bytes.size() - begin));
    };
    SChange change;
    std::optional<std::pair<std::size_t, std::size_t>> run; // sectors, the end excluded
    const auto endRun = [&] {
        if (run) {
            ++change.runs;
            change.runBytes += (run->second - run->first) * kSectorSize;
        }
    };
    const std::size_t count = (std::max(before.size(), after.size()) + kSectorSize - 1) / kSectorSize;
    for (std::size_t index = 0; index < count; ++index) {
        if (std::ranges::equal(sector(before, index), sector(after, index))) {
            continue;
        }
        ++change.sectors;
        if (run && (index - run->second) * kSectorSize < kLeastRunGap) {
            run->second = index + 1;
        } else {
            endRun();
            run.emplace(index, index + 1);
        }
    }
    endRun();
    return change;
}

/// Prints what one phase sent to the player, from the player's own count, and what changed there.
void PrintBusPhase(const std::string& phase, const sim::CSimulatedPlayer& player, const FileContents& before,
                   bool isLoad) {
    const sim::CIoMonitor& io = player.Io();
    const FileContents after = Snapshot(player);
    double calls = 0;
    double queries = 0;
    for (const sim::EIo kind : kCallKinds) {
        calls += io.Count(kind);
    }
    for (const sim::EIo kind : kQueryKinds) {
        queries += io.Count(kind);
    }
    const auto lengthOf = [](const FileContents& files, const std::wstring& path) {
        const auto file = files.find(path);
        return file == files.end() ? ByteView() : ByteView(file->second);
    };

    std::size_t touched = 0;
    double least = isLoad ? 0 : kCallSeconds; // a commit asks for the free space once
    for (const auto& [path, kinds] : io.CallsByPath()) {
        if (!before.contains(path) && !after.contains(path)) {
            continue; // a folder
        }
        ++touched;
        if (isLoad && kinds.contains(sim::EIo::Read)) {
            const std::size_t size = lengthOf(before, path).size();
            const std::size_t reads = (size + kLeastReadSize - 1) / kLeastReadSize; // one for each MiB begun
            least += kCallSeconds * static_cast<double>(1 + reads) + static_cast<double>(size) / kReadBytesPerSecond;
        }
    }
    std::size_t changedSectors = 0;
    std::set<std::wstring> paths;
    for (const auto& files : {&before, &after}) {
        for (const auto& [path, bytes] : *files) {
            paths.insert(path);
        }
    }
    for (const std::wstring& path : paths) {
        const SChange change = Compare(lengthOf(before, path), lengthOf(after, path));
        changedSectors += change.sectors;
        if (!isLoad && change.sectors != 0) {
            // An open, the writes and a flush.
            least += kCallSeconds * static_cast<double>(2 + change.runs) +
                     static_cast<double>(change.runBytes) / kWriteBytesPerSecond;
        }
    }
    const double sent = kCallSeconds * calls + static_cast<double>(io.Bytes(sim::EIo::Read)) / kReadBytesPerSecond +
                        static_cast<double>(io.Bytes(sim::EIo::Write)) / kWriteBytesPerSecond;
    const auto print = [&](const char* figure, double value) { Print((phase + figure).c_str(), value); };
    print("_calls", calls);
    print("_queries", queries);
    print("_files_touched", static_cast<double>(touched));
    print("_written_kb", static_cast<double>(io.Bytes(sim::EIo::Write)) / kKilobyte);
    print("_changed_kb", static_cast<double>(changedSectors * kSectorSize) / kKilobyte);
    print("_bus_ratio", least == 0 ? 0 : sent / least);
}

/// The load and three commits at full size, on the model bus.
void PrintBusFigures() {
    const sim::CSimulatedPlayer hardware;
    stored::Write(hardware, stored::LargeLibrary(kFullSize));
    const std::filesystem::path wav = MakeWav(L"small.wav", kBlockSize);
    FileContents before = Snapshot(hardware);
    hardware.Io().Reset();
    SHost host;
    PrintBusPhase("load", hardware, before, true);

    CPlayer& player = host.player;
    const CBstr id = CBstr::Copy(AttachedPlayers(*host.manager.Get())[0]);
    const auto commit = [&](const char* phase) {
        before = Snapshot(hardware);
        hardware.Io().Reset();
        player.Commit();
        PrintBusPhase(phase, hardware, before, false);
        Check(host.manager->EndTransaction(id.Get()));
        Check(host.manager->StartTransaction(id.Get()));
    };
    const ItemId group = player.CreateGroup(L"New");
    host.Transfer(wav, group);
    commit("commit_transfer");

    CVariant title = CVariant::FromText(L"Renamed");
    SKivItemPropertyInfo_ property{e_lItemFringe_Title, E_UNEXPECTED, 1, &title};
    // The one track whose audio file is there, so that its tags can follow.
    Check(host.manager->SetItemProperty(id.Get(), player.Children(group).back(), 1, &property));
    Check(property.m_hrResult);
    commit("commit_edit");

    const ItemId firstGroup = player.Children(player.Root(e_lItemTree_Group)).front();
    LONG operation = 0;
    Check(host.manager->StartDeleteOperation(id.Get(), player.Children(firstGroup).front(), &operation));
    Check(host.manager->EndDeleteOperation(id.Get(), operation));
    commit("commit_delete");
}

/// The sound load of the full library alone, in milliseconds, its median over more rounds than the other figures take:
/// for setting two builds beside each other, in alternating runs.
void PrintLoadTime() {
    constexpr int kLoadRounds = 9;
    const sim::CSimulatedPlayer hardware;
    stored::Write(hardware, stored::LargeLibrary(kFullSize));
    std::vector<double> loads;
    for (int round = 0; round < kLoadRounds; ++round) {
        std::optional<SHost> host;
        loads.push_back(Seconds([&] { host.emplace(); }));
        // A database that was refused would load very quickly.
        Require(Browse(host->player, host->player.Root(e_lItemTree_Group)) == kFullSize, E_KIV_BADFORMAT);
    }
    Print("load_ms", Median(loads) * 1000);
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
        } else if (argc > 1 && std::string_view(argv[1]) == "load") {
            PrintLoadTime();
        } else if (argc > 1 && std::string_view(argv[1]) == "bus") {
            PrintBusFigures();
        } else {
            PrintTimes();
        }
    });
    if (FAILED(result)) {
        std::cerr << Format("The benchmark failed with 0x%08X.\n", result);
    }
    return FAILED(result) ? EXIT_FAILURE : EXIT_SUCCESS;
}
