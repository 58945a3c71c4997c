#pragma once

#include "model/PropertyPack.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/RawBytes.h"
#include "tests/tva/TrackFixture.h"
#include "transfer/TransferFactory.h"

inline constexpr ULONG kEveryCapability = 0x0FFFFF;
inline constexpr const wchar_t* kTrackPath = L"\\TVRAUDIO\\10F01\\10000105.TVA";

/// An audio header of 96 bytes. `rest` is what follows the codec word: playing time, frames and so on.
inline Bytes AudioHeader(const std::string& word, const std::string& codecWord, const std::string& rest = "") {
    Bytes header = Hex("'KQ3' 01 0060 " + word + " 00*24 " + codecWord + " " + rest);
    header.resize(96);
    return header;
}

/// A track file taken apart without the help of the library that wrote it.
struct STrackParts {
    explicit STrackParts(const Bytes& file) {
        CByteReader reader(file);
        const ByteView tagHeader = CByteReader(file).ReadBytes(10);
        tag = Copied(reader.ReadBytes(10 + (tagHeader[7] << 14 | tagHeader[8] << 7 | tagHeader[9])));
        header = Copied(reader.ReadBytes(CByteReader(file).Get(SField<WORD>{tag.size() + 4})));
        audio = Copied(reader.ReadBytes(reader.Remaining()));
    }

    bool HasFrame(const Bytes& frame) const { return !std::ranges::search(tag, frame).empty(); }
    bool BeginsWith(const Bytes& frames) const { return AsText(tag).substr(10).starts_with(AsText(frames)); }

    Bytes tag;
    Bytes header;
    Bytes audio;
};

/// Runs jobs as the engine does, to track 0x105 of a simulated player, and is their free-space service.
class CTransferTest : public testing::Test, protected CQadTransfer_FreeSpaceInfo {
protected:
    void WriteSource(const wchar_t* name, const Bytes& contents) const { WriteAllBytes(m_pc / name, contents); }

    HRESULT Create(const wchar_t* name, ULONG capabilities = kEveryCapability, ULONG mode = 0,
                   bool notGrouping = true) {
        m_job.reset();
        const std::wstring path = m_pc / name;
        const SKivTransferRequest_ request{.m_pszSrcFilePath = path.c_str(),
                                           .m_ulConversionMode = mode,
                                           .m_pAdditionalProperties = m_hostProperties.Get(),
                                           .m_abyteBrokerBlock = {0xAB, 0xCD}};
        return Guarded([&] { m_job = CQadTransferFactory::CreateTransferObject(request, capabilities, notGrouping); });
    }

    HRESULT Initialize() { return m_job->Initialize(m_player.DrivePath(kTrackPath), 0x105, *this); }

    HRESULT Finish() {
        m_job->WaitEndTransferThread();
        EXPECT_EQ(m_job->GetTransferFileProgress(), 100);
        return m_job->GetTransferFileResult();
    }

    /// The first failure of any step. After one, the player must hold no file, even before the job is destroyed.
    template <class... Arguments>
    HRESULT Transfer(Arguments... arguments) {
        m_player.Remove(kTrackPath);
        const HRESULT result = Guarded([&] {
            Check(Create(arguments...));
            Check(Initialize());
            Check(m_job->TransferFile());
            return Finish();
        });
        EXPECT_EQ(m_player.Has(kTrackPath), result == S_OK);
        EXPECT_EQ(m_player.OpenHandleCount(), 0);
        return result;
    }

    STrackParts Track() const { return STrackParts(m_player.Read(kTrackPath)); }

    void HostGives(LONG id, const CVariant& value) {
        if (!m_hostProperties) {
            m_hostProperties = MakeComObject<CKivTvrPropertyPack>();
        }
        m_hostProperties->SetPropertyValues(id, 1, &value);
    }

    /// Each first value as a text, 64-bit numbers and arrays of bytes too.
    static std::map<EKivItemProperty, std::wstring> Described(const CItemPropertyList& list) {
        std::map<EKivItemProperty, std::wstring> texts;
        for (const auto& [id, values] : list) {
            const CVariant& value = values.at(0);
            texts[id] = value.vt == VT_CY       ? std::to_wstring(value.cyVal.int64)
                        : (value.vt & VT_ARRAY) ? FormatWide("%d bytes", track::BytesOf(value).size())
                                                : std::wstring(BstrView(CVariant::Converted(value, VT_BSTR).bstrVal));
        }
        return texts;
    }

    void UpdateFreeSpace() override {}
    void AddTransferDataSize(ULONGLONG) override {}
    HRESULT CheckTransferDataSize(ULONGLONG size) override {
        m_sizeAskedFor = size;
        return m_roomResult;
    }

    sim::CSimulatedPlayer m_player;
    CTempFolder m_pc;
    ComPtr<IKivTvrPropertyPack> m_hostProperties;
    ULONGLONG m_sizeAskedFor = 0;
    HRESULT m_roomResult = S_OK;
    TransferJob m_job;
};
