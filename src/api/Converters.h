// The COM components of sibling modules that read PC-side files and turn them into the player's audio stream.
// Every block that they hand out is task memory and belongs to the receiver. A `SlotN` method only holds the place
// of one that the plug-in never calls.
#pragma once

#include "api/Uuid.h"
#include "api/Win32.h"

#include <array>

inline constexpr ULONG tpcOpen_readOnly = 1;

/// The tags and audio properties of a source file.
struct ITvrPcFile : IUnknown {
    STDMETHOD(OpenPcFile)(BSTR path, ULONG openMode) = 0;
    STDMETHOD(ClosePcFile)() = 0;
    STDMETHOD(Slot5)() = 0;
    STDMETHOD(Slot6)() = 0;
    STDMETHOD(GetPropertyCount)(LONG* count) = 0;
    STDMETHOD(GetPropertyByIndex)(LONG index, ULONG* propertyId, ULONG* valueCount, VARIANT** values) = 0;
};
KIV_DECLARE_UUID(ITvrPcFile, "4BC42157-E3F9-4DDF-8A46-F14009D14078")

// The PC-file components are created under an interface of their own, then asked for ITvrPcFile.

class TvrPcDs; // MP3
struct ITvrPcDs : IUnknown {};
KIV_DECLARE_UUID(TvrPcDs, "85F6C132-C2B9-4B4B-9A2D-CF7D80E429C1")
KIV_DECLARE_UUID(ITvrPcDs, "2F7CB282-45AD-4E35-9515-7A2FFBC44D16")

class TvrWmaFringe;
struct ITvrWmaFringe : IUnknown {};
KIV_DECLARE_UUID(TvrWmaFringe, "DD8F27C6-1547-4469-9646-A5CC5ADCC62C")
KIV_DECLARE_UUID(ITvrWmaFringe, "2CA70A18-46EF-4A83-8930-B605950B18E5")

class TvrPcMp4;
struct ITvrPcMp4 : IUnknown {};
KIV_DECLARE_UUID(TvrPcMp4, "ED976567-8C40-419B-9B8F-D6ED61463F56")
KIV_DECLARE_UUID(ITvrPcMp4, "9D7F955B-0A4F-4CCE-86F6-3C4F98E5A31F")

class TvrPcTvr; // packaged files of the product family
struct ITvrPcTvr : IUnknown {};
KIV_DECLARE_UUID(TvrPcTvr, "EEDF4A23-3CA7-4E04-A3E0-0E3065100CCF")
KIV_DECLARE_UUID(ITvrPcTvr, "163F3E11-A5F2-4ECE-BC03-CCEB57A24D63")

/// What the inspector knows of a packaged file.
struct STvrPackagedFileInfo {
    std::array<ULONG, 8> m_aulLeading;
    ULONG m_ulCodecKind;
    std::array<ULONG, 3> m_aulMiddle;
    ULONG m_ulBitRate;
    std::array<ULONG, 5> m_aulTrailing;
};
static_assert(sizeof(STvrPackagedFileInfo) == 72);

class TvrPcTvrInfo;
struct ITvrPcTvrInfo : IUnknown {
    STDMETHOD(GetInfo)(const wchar_t* path, STvrPackagedFileInfo* info) = 0;
};
KIV_DECLARE_UUID(TvrPcTvrInfo, "21631A1F-8A41-4F97-8EBD-23474878579A")
KIV_DECLARE_UUID(ITvrPcTvrInfo, "83EC9EC6-611E-45E4-B2CA-5D682362B37C")

// A broker announces the total of audio bytes and the audio header, then delivers blocks until one has size 0.

class TvrMp3ToTv3Broker;
struct ITvrMp3ToTv3Broker : IUnknown {
    STDMETHOD(Slot3)() = 0;
    STDMETHOD(readData)(BYTE** data, ULONG* size) = 0;
    STDMETHOD(final)(BYTE** header, ULONG* headerSize) = 0;
    STDMETHOD(Slot6)() = 0;
    STDMETHOD(init2)(BSTR path, BYTE* brokerBlock, ULONG fileNumber, ULONG headerWord, ULONG* total, BYTE** header,
                     ULONG* headerSize) = 0;
};
KIV_DECLARE_UUID(TvrMp3ToTv3Broker, "2DA9BB3D-970B-48AD-B2EF-A7F5DA34C029")
KIV_DECLARE_UUID(ITvrMp3ToTv3Broker, "8393D729-F418-49EB-8B31-B6B40EAD3A07")

class TvrWmaToTvaWmaBroker;
struct ITvrWmaToTvaWmaBroker : IUnknown {
    STDMETHOD(init)(BSTR path, ULONG headerWord, ULONG* total, BYTE** header, ULONG* headerSize) = 0;
    STDMETHOD(readData)(BYTE** data, ULONG* size) = 0;
};
KIV_DECLARE_UUID(TvrWmaToTvaWmaBroker, "4CEC00DD-C538-4A25-BC6A-D40A792F52BC")
KIV_DECLARE_UUID(ITvrWmaToTvaWmaBroker, "18055E1D-82A1-44A5-8A27-F6A484DFE61D")

class TvrWavPcmToTvaBroker;
struct ITvrWavPcmToTvaBroker : IUnknown {
    STDMETHOD(init)(ULONG bitRate, ULONG bytesPerFrame, ULONG channels, ULONG reserved) = 0;
    STDMETHOD(setSource)(BSTR path, ULONG* total, const BYTE* contentId, BYTE** header, ULONG* headerSize) = 0;
    STDMETHOD(readData)(BYTE** data, ULONG* size) = 0;
    STDMETHOD(end)(BYTE** header, ULONG* headerSize) = 0;
};
KIV_DECLARE_UUID(TvrWavPcmToTvaBroker, "643AC881-BAD4-4B51-9D51-755C4B9E4469")
KIV_DECLARE_UUID(ITvrWavPcmToTvaBroker, "CC3BCD1F-88E8-49F6-A440-DD92DD006ABC")

class TvrMp4ToTvaAacBroker;
struct ITvrMp4ToTvaAacBroker : IUnknown {
    STDMETHOD(init)(BSTR path, ULONG headerWord, ULONG* total, BYTE** header, ULONG* headerSize) = 0;
    STDMETHOD(readData)(BYTE** data, ULONG* size) = 0;
    STDMETHOD(final)(BYTE** header, ULONG* headerSize) = 0;
};
KIV_DECLARE_UUID(TvrMp4ToTvaAacBroker, "36C1DE49-6851-4E11-9ADF-9EEAA4CC0C84")
KIV_DECLARE_UUID(ITvrMp4ToTvaAacBroker, "7E751CA5-A64E-46CE-8CEC-D8D8A2EC2035")

class TvrTvaToTvaBroker;
struct ITvrTvaToTvaBroker : IUnknown {
    STDMETHOD(init)(BSTR path, ULONG bitRate, ULONG codec, ULONG headerWord, ULONG reserved, ULONG* total,
                    BYTE** header, ULONG* headerSize) = 0;
    STDMETHOD(readData)(BYTE** data, ULONG* size) = 0;
};
KIV_DECLARE_UUID(TvrTvaToTvaBroker, "B84BDEBE-D276-4E19-B6A2-90D003DAAB19")
KIV_DECLARE_UUID(ITvrTvaToTvaBroker, "0664D9A4-7F33-4544-A9A1-B04E5C092547")

/// Delivers the audio header as the first bytes of its stream; the total counts them too.
class TvrTvrfToQbpBroker;
struct ITvrTvrfToQbpBroker : IUnknown {
    STDMETHOD(init)(BSTR path, ULONG mode, ULONG* total, STvrPackagedFileInfo* info) = 0;
    STDMETHOD(readData)(BYTE** data, ULONG* size) = 0;
};
KIV_DECLARE_UUID(TvrTvrfToQbpBroker, "5CF59E0D-7364-4E0F-8539-062D90FD6B2E")
KIV_DECLARE_UUID(ITvrTvrfToQbpBroker, "C01D6DCE-BE67-4ECE-9097-3761DBA6F7DE")

/// Rewrites a closed track file in place for another player model.
class TvrPcKq3;
struct ITvrPcKq3 : IUnknown {
    STDMETHOD(Slot3)() = 0;
    STDMETHOD(MigrateModel)(BSTR path, ULONG model, ULONG* first, ULONG reserved, ULONG* second) = 0;
};
KIV_DECLARE_UUID(TvrPcKq3, "5081AA38-1446-4FA6-91E0-4D63C710B409")
KIV_DECLARE_UUID(ITvrPcKq3, "4592FBD2-E69E-429A-BEB7-1AEBE628FA5A")

/// A PC-side binary value: a data block with attributes. It travels in a VT_UNKNOWN VARIANT.
class TvrBinaryProp;
struct ITvrBinaryProp : IUnknown {
    STDMETHOD(GetProperty)(ULONG attributeId, VARIANT* value) = 0;
    STDMETHOD(PutProperty)(ULONG attributeId, VARIANT value) = 0;
    STDMETHOD(GetData)(ULONG* size, BYTE** data) = 0;
    STDMETHOD(SetData)(ULONG size, const BYTE* data) = 0;
};
KIV_DECLARE_UUID(TvrBinaryProp, "86A73304-15D9-49E6-847F-1281FEACC5DD")
KIV_DECLARE_UUID(ITvrBinaryProp, "0D341883-E16D-4B48-B9B2-65B3D1DA056E")

/// Further attributes, which not every TvrBinaryProp offers.
struct ITvrBinaryProp2 : IUnknown {
    STDMETHOD(Slot3)() = 0;
    STDMETHOD(Slot4)() = 0;
    STDMETHOD(Slot5)() = 0;
    STDMETHOD(Slot6)() = 0;
    STDMETHOD(Slot7)() = 0;
    STDMETHOD(Slot8)() = 0;
    STDMETHOD(GetProperty)(ULONG attributeId, VARIANT* value) = 0;
    STDMETHOD(PutProperty)(ULONG attributeId, VARIANT value) = 0;
};
KIV_DECLARE_UUID(ITvrBinaryProp2, "D30B5E1C-406B-43E9-A59C-1272365C0193")
