/*
 * Builds the logging configuration from an XML file: which kind of output to create, and which
 * subjects are logged at which levels. The constructor opens a COM apartment and lets Load walk
 * the document, which passes FACTORY elements to ParseFactory and FILTERLIST elements to
 * ParseFilterList. Failures inside Load are thrown and end at the constructor's Guarded, so a bad
 * file never stops the program from starting its log.
 */
#include "foundation/log/Configuration.h"

#include "platform/Bstr.h"
#include "platform/ComObject.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/Variant.h"

#include <msxml.h>

class XmlDocument;
KIV_DECLARE_UUID(XmlDocument, "2933BF90-7B36-11D2-B20E-00C04F983E60")
KIV_DECLARE_UUID(IXMLDOMDocument, "2933BF81-7B36-11D2-B20E-00C04F983E60")

namespace tpLogSys {
namespace {

using Node = ComPtr<IXMLDOMNode>;

// Looks at direct children only and keeps their document order. The loop ends when nextNode
// answers S_FALSE, which is a success code, hence the comparison with S_OK.
std::vector<Node> ChildrenNamed(IXMLDOMNode& parent, std::wstring_view wanted) {
    ComPtr<IXMLDOMNodeList> list;
    Require(parent.get_childNodes(&list) == S_OK, E_FAIL);
    std::vector<Node> children;
    for (Node child; list->nextNode(child.ReleaseAndGetAddressOf()) == S_OK && child;) {
        CBstr name;
        if (child->get_nodeName(name.Put()) == S_OK && name.View() == wanted) {
            children.push_back(child);
        }
    }
    return children;
}

/// Empty when it is missing.
std::wstring Attribute(IXMLDOMNode& element, std::wstring_view name) {
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    Node attribute;
    CVariant value;
    // getNamedItem answers S_FALSE and a null node for a missing attribute, so SUCCEEDED would let
    // the next call go through a null pointer.
    const bool found = element.get_attributes(&attributes) == S_OK &&
                       attributes->getNamedItem(CBstr(name).Get(), &attribute) == S_OK &&
                       attribute->get_nodeValue(value.Put()) == S_OK && value.vt == VT_BSTR;
    return std::wstring(found ? BstrView(value.bstrVal) : L"");
}

std::unique_ptr<IOutputLogSystemFactory> ParseFactory(IXMLDOMNode& element) {
    // An element whose name attribute differs leaves the kind empty and so ends at the Null
    // factory, as does an unknown class.
    const std::wstring kind =
        Attribute(element, L"name") == L"IOutputLogSystemFactory" ? Attribute(element, L"class") : std::wstring();
    if (kind == L"tpLogSys::File::COutputLogSystemFactory") {
        return std::make_unique<File::COutputLogSystemFactory>(Attribute(element, L"autoflush") == L"true",
                                                               Attribute(element, L"location"));
    }
    if (kind == L"tpLogSys::Ods::COutputLogSystemFactory") {
        return std::make_unique<Ods::COutputLogSystemFactory>();
    }
    return std::make_unique<Null::COutputLogSystemFactory>();
}

void ParseFilterList(IXMLDOMNode& list, COutputLogState& filter) {
    for (const Node& entry : ChildrenNamed(list, L"FILTER")) {
        // A missing or non-numeric level reads as 0, so an entry without both levels matches level
        // 0 alone.
        const auto level = [&](std::wstring_view name) { return _wtoi(Attribute(*entry.Get(), name).c_str()); };
        filter.AddFilter(ToNarrow(Attribute(*entry.Get(), L"subject")), level(L"minLevel"), level(L"maxLevel"));
    }
}

void Load(const std::wstring& path, CLogSysInfo& info) {
    ComPtr<IXMLDOMDocument> document;
    Check(CoCreateInstance(__uuidof(XmlDocument), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&document)));
    // Loading must be synchronous, or load could return before the document is there to be walked.
    Check(document->put_async(VARIANT_FALSE));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Require(SUCCEEDED(document->load(CVariant::FromText(path), &loaded)) && loaded, E_FAIL);
    ComPtr<IXMLDOMElement> root;
    Require(document->get_documentElement(&root) == S_OK, E_FAIL);
    for (const Node& factory : ChildrenNamed(*root.Get(), L"FACTORY")) {
        // Each FACTORY replaces the one before, so the last in the file wins.
        info.factory = ParseFactory(*factory.Get());
    }
    for (const Node& list : ChildrenNamed(*root.Get(), L"FILTERLIST")) {
        ParseFilterList(*list.Get(), info.filter);
    }
}

} // namespace

void COutputLogState::AddFilter(std::string_view subject, int minLevel, int maxLevel) {
    // An entry of the same subject whose range contains the new maxLevel is overwritten; otherwise
    // the index equals the size and the list grows by one. With "A" at 0 to 10, adding "A" at 5 to
    // 10 replaces it, while 11 to 20 is appended.
    const std::size_t index = FindFilter(subject, maxLevel);
    m_entries.resize(std::max(m_entries.size(), index + 1));
    m_entries[index] = {std::string(subject), minLevel, maxLevel};
}

// Answers the first match, or the number of entries when there is none.
std::size_t COutputLogState::FindFilter(std::string_view subject, int level) const {
    const auto matches = [&](const SEntry& entry) {
        return entry.subject == subject && entry.minLevel <= level && level <= entry.maxLevel;
    };
    return std::ranges::find_if(m_entries, matches) - m_entries.begin();
}

CLogSysInfoFromXML::CLogSysInfoFromXML(const std::wstring& path) {
    if (PathExists(path)) {
        // The apartment must outlive the COM pointers, which are all released when Load returns.
        // Whatever Load had stored before a failure remains.
        const CComApartment apartment(COINIT_APARTMENTTHREADED);
        Guarded([&] { Load(path, *this); });
    }
}

} // namespace tpLogSys
