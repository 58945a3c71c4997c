#include "trees/model/GroupPictures.h"

#include "device/filesystem/PathOperations.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "transfer/local/PCFileJpeg.h"

namespace {

constexpr std::size_t kMaxRequestValues = 5;
constexpr std::size_t kMaxPictures = 3;

// Within a stored value.
constexpr std::size_t kSizePrefixLength = 7;
constexpr std::size_t kVariantPosition = 19;

/// "20P??", one backslash and a plain file name.
bool IsPictureName(std::wstring_view name) {
    constexpr std::size_t kFolderLength = 5;
    const auto isPlain = [](std::wstring_view part) {
        return part.find_first_of(L"\\/:*?\"<>|") == std::wstring_view::npos &&
               part.find_first_not_of(L". ") != std::wstring_view::npos;
    };
    return name.size() > kFolderLength && EqualsIgnoringAsciiCase(name.substr(0, 3), L"20P") &&
           isPlain(name.substr(0, kFolderLength)) && name[kFolderLength] == L'\\' &&
           isPlain(name.substr(kFolderLength + 1));
}

/// Empty for a value that names no picture.
std::wstring DevicePath(std::wstring_view stored) {
    const std::wstring_view name = stored.substr(std::min(kSizePrefixLength, stored.size()));
    return IsPictureName(name) ? std::wstring(kAudioFolder).append(name) : std::wstring();
}

/// None for a value that leaves its picture as it is.
std::optional<std::wstring> RequestedPath(const VARIANT& value) {
    Require(value.vt == VT_BSTR || value.vt == VT_EMPTY || value.vt == VT_NULL, E_INVALIDARG);
    return value.vt == VT_BSTR && value.bstrVal ? std::optional<std::wstring>(value.bstrVal) : std::nullopt;
}

void CheckPictureCount(std::span<const VARIANT> request) {
    std::size_t counted = 0;
    for (const VARIANT& value : request) {
        Require(counted < kMaxPictures, E_INVALIDARG);
        const std::optional<std::wstring> path = RequestedPath(value);
        if (counted == 0 || !path || !path->empty()) {
            ++counted;
        }
    }
}

} // namespace

bool ContainsNonEmptyValue(const CGroupPictures::Texts& values) {
    return !std::ranges::all_of(values, &std::wstring::empty);
}

CGroupPictures::Texts CGroupPictures::StoredValues(ItemId group) const {
    Require(m_context.contents.GetItemType(group) == e_lItem_Container, E_INVALIDARG);
    Texts stored;
    for (const CKivBaseType& value : m_context.contents.FindItemProperty(group, e_lItemFringe_ImageFilePath)) {
        stored.push_back(value.GetText());
    }
    return stored;
}

std::wstring CGroupPictures::HostPath(std::wstring_view stored) const {
    const std::wstring path = DevicePath(stored);
    return path.empty() ? path : m_context.drive.Name() + path;
}

CGroupPictures::Texts CGroupPictures::HostPaths(ItemId group) const {
    Texts paths = StoredValues(group);
    for (std::wstring& path : paths) {
        path = HostPath(path);
    }
    return paths;
}

CGroupPictures::Texts CGroupPictures::WriteGroupPicture(ItemId group, TreeNumber tree,
                                                        std::span<const VARIANT> request) {
    Texts old = StoredValues(group);
    const ULONG number = m_context.properties.UlongOr(group, e_lItemRight_GroupDescriptorNumber, 0);
    Require(number >= 1 && number <= MAXWORD, E_FAIL);
    Require(!request.empty() && request.size() <= kMaxRequestValues && request.size() >= old.size(), E_INVALIDARG);
    CheckPictureCount(request);
    old.resize(request.size());

    Texts stored;
    for (std::size_t i = 0; i < request.size(); ++i) {
        const std::optional<std::wstring> path = RequestedPath(request[i]);
        if (!path || (!path->empty() && path == HostPath(old[i]))) {
            stored.push_back(old[i]);
        } else if (!path->empty()) {
            stored.push_back(CopyToPlayer(*path, static_cast<ULONG>(stored.size()), tree, static_cast<WORD>(number)));
        } else if (i == 0) {
            stored.emplace_back(); // the first picture keeps its place
        }
    }

    // Only now, so that a refused request loses no file.
    for (const std::wstring& value : old) {
        Queue(value);
    }
    for (const std::wstring& value : stored) {
        m_pending.erase(ToUpperAscii(DevicePath(value)));
    }
    return stored;
}

std::wstring CGroupPictures::CopyToPlayer(const std::wstring& source, ULONG index, TreeNumber tree, WORD groupNumber) {
    CPCFileJpeg picture(source);
    picture.Open(GENERIC_READ, OPEN_EXISTING);
    Require(picture.GetImageSize().FitsName(), E_INVALIDARG);
    std::wstring stored = picture.MakeDeviceFileName(index, tree, groupNumber).nameWithSize;
    picture.Close();
    MakeUniquePictureFileName(stored);

    const std::wstring path = DevicePath(stored);
    // Refuses a folder that exists; any other failure shows in the copy.
    m_context.protocol.CreateDirectory(m_context.deviceId.c_str(), FolderOf(path).c_str(), TRUE, FALSE);
    Check(m_context.protocol.CopyFile(m_context.deviceId.c_str(), source.c_str(), path.c_str(), TRUE));
    return stored;
}

bool CGroupPictures::Exists(const std::wstring& path) const {
    LONG exists = FALSE;
    return SUCCEEDED(m_context.protocol.IsFileExist(m_context.deviceId.c_str(), path.c_str(), &exists)) && exists;
}

bool CGroupPictures::AreOnPlayer(ValueView stored) const {
    return std::ranges::all_of(stored, [&](const CKivBaseType& value) {
        const std::wstring text = value.GetText();
        const std::wstring path = DevicePath(text);
        return text.empty() || (!path.empty() && Exists(path));
    });
}

void CGroupPictures::MakeUniquePictureFileName(std::wstring& stored) const {
    for (wchar_t letter = L'A'; Exists(DevicePath(stored)); ++letter) {
        Require(letter < L'Z', E_UNEXPECTED);
        stored.at(kVariantPosition) = L'N';
        stored.at(kVariantPosition + 1) = letter;
    }
}

void CGroupPictures::Queue(std::wstring_view stored) {
    if (const std::wstring path = DevicePath(stored); !path.empty()) {
        m_pending.insert(ToUpperAscii(path));
    }
}

void CGroupPictures::DeleteStoredPictures(ValueView stored) {
    for (const CKivBaseType& value : stored) {
        Queue(value.GetText());
    }
}

void CGroupPictures::DeleteGroupPictures(ItemId group, std::optional<std::size_t> index) {
    const Texts stored = StoredValues(group);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!index || index == i + 1) {
            Queue(stored[i]);
        }
    }
}

void CGroupPictures::DeletePendingPictureFiles() {
    // A file that stays is a stray, which the host can remove later.
    for (const std::wstring& path : std::exchange(m_pending, {})) {
        m_context.protocol.SetFileAttribute(m_context.deviceId.c_str(), path.c_str(), e_lFileAttribute_Normal);
        m_context.protocol.DeleteFile(m_context.deviceId.c_str(), path.c_str());
        m_context.recordedFiles.ForgetPicture(std::wstring_view(path).substr(kAudioFolder.size()));
    }
}
