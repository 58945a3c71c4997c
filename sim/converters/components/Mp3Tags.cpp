// TvrPcDs: the tags of an MP3 file.
#include "api/PcFileProperties.h"
#include "sim/converters/HandOut.h"
#include "sim/converters/components/Components.h"
#include "sim/converters/components/Id3Tag.h"
#include "sim/converters/components/RiffFile.h"

namespace sim {
namespace {

constexpr std::pair<FourCC, ULONG> kTextFrames[] = {
    {"TIT2"_4cc, tpcTrack_title}, {"TPE1"_4cc, tpcTrack_artist}, {"TALB"_4cc, tpcTrack_albumTitle},
    {"TCON"_4cc, tpcTrack_genre}, {"TRCK"_4cc, tpcTrack_number}, {"TYER"_4cc, tpcTrack_year},
};

class CMp3Tags final : public CComObject<ITvrPcDs, ITvrPcFile> {
public:
    STDMETHODIMP OpenPcFile(BSTR path, ULONG) override {
        return Guarded([&] {
            const std::map<FourCC, std::wstring> texts = ReadId3Texts(ReadWholeFile(path));
            for (const auto& [frame, id] : kTextFrames) {
                if (texts.contains(frame)) {
                    m_properties.emplace_back(id, CVariant::FromText(texts.at(frame)));
                }
            }
        });
    }

    STDMETHODIMP ClosePcFile() override {
        m_properties.clear();
        return S_OK;
    }

    STDMETHODIMP GetPropertyCount(LONG* count) override {
        *count = static_cast<LONG>(m_properties.size());
        return S_OK;
    }

    STDMETHODIMP GetPropertyByIndex(LONG index, ULONG* id, ULONG* count, VARIANT** values) override {
        return HandOutProperty(m_properties, index, id, count, values);
    }

    STDMETHODIMP Slot5() override { return E_NOTIMPL; }
    STDMETHODIMP Slot6() override { return E_NOTIMPL; }

private:
    PcFileProperties m_properties;
};

} // namespace

ComPtr<IUnknown> CreateMp3Tags() {
    return ComPtr<ITvrPcDs>(MakeComObject<CMp3Tags>());
}

} // namespace sim
