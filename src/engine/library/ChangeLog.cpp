#include "engine/library/ChangeLog.h"

#include "foundation/Trace.h"

namespace {

constexpr const char* kCannotCreate = "#ERROR# 空ファイルの作成（初期化）に失敗した。0x%08x";

/// Whether the log's block can take `count` records where it lies. A log without its block, with records too short
/// for a record's fields, or with another block where its own would grow, is written anew.
bool TakesRecordsInPlace(CKivFormatVozizoFile& file, std::size_t count) {
    if (!file.HasFileHeader()) {
        return false;
    }
    const std::optional<BYTE> index = file.FindBlock(CKivFormatVozizoFile::kBlockId);
    if (!index) {
        return false;
    }
    CBaseBlock block(file);
    block.SetIndex(*index);
    return block.ReadHeader() && block.GetChildSize() >= CVozizoItem::kSize && SUCCEEDED(Guarded([&] {
               file.RequireRoomToGrow(*index, ULONGLONG{file.GetBlockOffset(*index)} + block.SizeWith(count));
           }));
}

} // namespace

HRESULT CChangeLog::CreateLog(CKivFormatVozizoFile& file, const char* whenFailed) const {
    const HRESULT created = Guarded([&] { file.CreateNewFile(m_context.engine.GetFileVersion()); });
    if (FAILED(LogIfFailed(created, whenFailed))) {
        file.DeleteFile();
    }
    return created;
}

std::optional<PackedTime> CChangeLog::TreeFileTime(TreeNumber number) const {
    if (number > kMaxTreeNumber) {
        return std::nullopt;
    }
    const std::wstring path = CKivFormatTreeFile::MakeFilePath(number);
    // A commit keeps the files that it writes open until its end, and a file's last-write time is final only once the
    // handle that wrote it is closed.
    known_files::FinishWriting(m_context.deviceId, path);
    DATE unused = 0;
    DATE lastWrite = 0;
    SYSTEMTIME time{};
    FILETIME universal{};
    FILETIME local{};
    const bool known = SUCCEEDED(m_context.protocol.GetFileTime(m_context.deviceId.c_str(), path.c_str(), &unused,
                                                                &unused, &lastWrite)) &&
                       VariantTimeToSystemTime(lastWrite, &time) && SystemTimeToFileTime(&time, &universal) &&
                       FileTimeToLocalFileTime(&universal, &local) && FileTimeToSystemTime(&local, &time);
    return known ? std::optional(SystemTimeToPackedBcd(time)) : std::nullopt;
}

void CChangeLog::CheckVozizoFile() {
    const CFunctionLog scope("CkoDeviceFormatTolvo::CheckVozizoFile");
    Guarded([&] { m_bVozizoFileSw = CDevPropVozizoFileSw(m_control, m_context.deviceId).GetVozizoFileSw(); });
    if (!m_bVozizoFileSw) {
        return;
    }
    // The log holds nothing but times. Where it cannot be read whole, every tree follows its file, as where it is
    // missing: refusing the load for it would show the player empty, and a commit there would lose the library.
    std::map<TreeNumber, SEntry> read;
    m_bWriteAnew = FAILED(Guarded([&] { read = ReadRecords(); }));
    if (!m_bWriteAnew) {
        read.merge(m_mapVozizoItems); // the records replace what the map holds
        m_mapVozizoItems = std::move(read);
    }
}

std::map<TreeNumber, CChangeLog::SEntry> CChangeLog::ReadRecords() const {
    CKivFormatVozizoFile file(m_context.deviceId);
    LONGLONG size = 0;
    if (file.IsExist()) {
        Check(file.GetFileSize(size));
    }
    if (size == 0) {
        return {}; // as good as missing
    }
    Logged([&] { file.RequireFileHeader(); }, "#ERROR# ファイルヘッダの読み込みに失敗した。0x%08x");
    Require(file.CacheBlocks(), E_KIV_MEDIUMERROR);
    file.Close();

    const std::optional<BYTE> index = file.FindBlock(CKivFormatVozizoFile::kBlockId);
    Require(index, E_KIV_BADFORMAT, "#ERROR# Browse Flow Change Log ブロックが無い。0x%08x", E_FAIL);
    CBaseBlock block(file);
    block.SetIndex(*index);
    Require(block.ReadHeader(), E_KIV_BADFORMAT, "#ERROR# ブロックヘッダの読み込みに失敗した。0x%08x", 0);
    block.ReadBlockData();

    std::map<TreeNumber, SEntry> entries;
    for (std::size_t i = 0; i < block.GetChildCount(); ++i) {
        const std::optional<CVozizoItem> record = block.Area().Find<CVozizoItem>(i);
        Require(record, E_KIV_BADFORMAT, "#ERROR# Browse Flow Change Log の読み込みに失敗した。0x%08x");
        Require(record->GetNumber() > kBasicTreeNumber, E_KIV_BADFORMAT);
        const std::optional<PackedTime> time = TreeFileTime(record->GetNumber());
        SEntry& entry = entries[record->GetNumber()];
        entry.followsFile = time && std::ranges::equal(*time, record->GetChangeTime());
        std::ranges::copy(record->GetBytes().first(CVozizoItem::kSize), entry.record.begin());
    }
    return entries;
}

void CChangeLog::UpdateVozizoFile(const CExtensionTrees& trees) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::UpdateVozizoFile");
    if (!m_bVozizoFileSw) {
        return;
    }
    CKivFormatVozizoFile file(m_context.deviceId);
    const auto count = static_cast<WORD>(m_mapVozizoItems.size());
    if (m_bWriteAnew || !TakesRecordsInPlace(file, count)) {
        if (const HRESULT created = CreateLog(file, kCannotCreate); FAILED(created)) {
            // Without a log the player manages, and the next load makes it; one left damaged fails the commit, as one
            // that cannot be written does.
            Require(!file.IsExist(), created);
            return;
        }
        m_bWriteAnew = false;
    }
    CBaseBlock block(file, CKivFormatVozizoFile::kBlockId, E_KIV_BADFORMAT);
    block.SetChildCount(count);
    block.Area() = block.NewChildBlocks(0, count);

    for (std::size_t i = 0; const auto& [number, entry] : m_mapVozizoItems) {
        const auto record = block.Area().At<CVozizoItem>(i++);
        std::ranges::copy(entry.record, record.GetBytes().begin());
        record.SetNumber(number);
        const CExtensionTreeHelper* tree = trees.Find(number);
        if (entry.followsFile && (!tree || tree->IsBuildableLayout())) {
            if (const std::optional<PackedTime> time = TreeFileTime(number)) {
                record.SetChangeTime(*time);
            }
        }
    }

    file.SetBlockSize(block.GetIndex(), block.SizeWith(count));
    const HRESULT written = Guarded([&] {
        file.WriteFileHeader();
        block.WriteBlock();
    });
    Require(SUCCEEDED(written), E_KIV_BADFORMAT);
    file.CutBehindBlocks();
}
