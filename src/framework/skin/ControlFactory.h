// LControlFactory: the one object that holds what the skin system reads from
// its XML documents, and that builds controls from it.
//
// Stores: the skins (one root LControlDescriptor per top-level Skin element),
// the named colorizers, parts, looks and look lists, the string tables, and
// the registry of control types.
//
// Documents (each from the program's resources or from a file in a folder):
//
//     application string tables  "APP_STRINGS"        "StringTables.xml"
//     framework string tables    "FRAMEWORK_STRINGS"  "FrameworkStrings.xml"
//     skins                      "APP_SKINS"          "Skins.xml"
//
// Load ("::", lcid) reads all three from the program's resources (type
// "SVXML", framework/skin/ProgramResources.h); Load (folder, lcid) reads the
// files in the folder.  LoadStringTables and LoadSkins take a path each: "::"
// followed by a resource name, or a file path.  The documents are parsed by
// Expat in one pass over one buffer; the reader reacts to element names in
// document order, not to their nesting.
//
// The rules of the reader:
//   - no missing attribute and no unknown element or name is an error; an
//     element that lacks what it needs is skipped;
//   - the first definition of a colorizer, part, look or look list name is
//     kept; a string table or string met again is continued;
//   - a SubControl without Class or Name, outside any skin, or nested deeper
//     than kMaxControlDepth ends the document with E_FAIL, keeping what was
//     read before it;
//   - a syntax error ends the document with E_FAIL, and Expat's message and
//     line are kept (GetLastErrorText, GetLastErrorLine).
//
// Numbers in attributes: GetIntAttribute reads "0x" and up to four
// hexadecimal digits, else a decimal integer (leading blanks and a sign
// allowed, parsing stops at the first other character, no digits give 0);
// reals are read as _wtof reads them; a bool is true exactly for "True".
// Nothing depends on the process locale.
//
// Skins on demand (SetSkinsOnDemand, before LoadSkins): reading the document
// builds in full only the skin the chooser names; every other skin gets its
// root descriptor (its name and font, and what its own level sets) at once
// and its controls when they are first asked for (FindSkinDescriptor on it
// as the current skin, or BuildSkin), read from the same document again.
// What a skin holds once built is what reading it at once would have given.
//
// Only the user-interface thread loads documents and reads the stores; the
// factory takes no lock (a load on a worker thread hands the factory over
// when it ends).
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/skin/StringTable.h"
#include "framework/skin/XMLAttributes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SV
{

class LControl;
struct SkinBody;
class LRootWindow;

class LControlFactory : public virtual LRefCountedObject
{
public:
    // Document names.
    static constexpr const char16_t* kResourceFolder = u"::";
    static constexpr const char16_t* kApplicationStringsResource = u"APP_STRINGS";
    static constexpr const char16_t* kFrameworkStringsResource = u"FRAMEWORK_STRINGS";
    static constexpr const char16_t* kSkinsResource = u"APP_SKINS";
    static constexpr const char16_t* kApplicationStringsFile = u"StringTables.xml";
    static constexpr const char16_t* kFrameworkStringsFile = u"FrameworkStrings.xml";
    static constexpr const char16_t* kSkinsFile = u"Skins.xml";

    // The table id of the framework's own texts.
    static constexpr const char16_t* kFrameworkTableId = u"Framework";

    // Locales of the string-table passes.
    static constexpr int32_t kLocaleEnglish = 0x0009;
    static constexpr int32_t kLocaleChineseTraditional = 0x7C04;
    // The values of the string and font locales before their first
    // assignment: they match no locale, and not each other.
    static constexpr int32_t kNoStringLocale = -1;
    static constexpr int32_t kNoFontLocale = -2;

    // A look list holds at most this many looks; a larger NumLooks is cut to
    // it (a negative one gives an empty list).
    static constexpr int32_t kMaxLooksPerList = 1024;
    // SubControl elements nest at most this deep below their skin.
    static constexpr int32_t kMaxControlDepth = 256;

    using ColorizerMap = std::map<WideString, RCPtr<LColorizer>>;
    using PartMap = std::map<WideString, RCPtr<LVisualPartDescriptor>>;
    using LookMap = std::map<WideString, RCPtr<LLookDescriptor>>;
    using LookListMap = std::map<WideString, RCPtr<LLookList>>;
    // Table id -> the table's texts.
    using StringTableMap = std::map<WideString, StringMap>;
    using FontTranslationMap = std::map<WideString, WideString>;
    using TypeRegistry = std::map<WideString, ControlCreateFunction>;

    // Empty stores, current skin 0.
    explicit LControlFactory(const WideString& applicationName);

    static RCPtr<LControlFactory> Create(const WideString& applicationName);

    LControlFactory(const LControlFactory&) = delete;
    LControlFactory& operator=(const LControlFactory&) = delete;

    // --- Loading ---------------------------------------------------------------

    // Loads both string-table documents and then the skin document, from the
    // program's resources when folder is exactly "::", else from the files in
    // folder.  The first negative result of the string tables is returned at
    // once; otherwise LoadSkins' result.
    SVRESULT Load(const WideString& folder, int32_t lcid);

    // Reads the application and then the framework string-table document and
    // keeps, for every string, the text of one locale:
    //   application document: lcid; when nothing matched, 0x7C04 for 0x0404,
    //     0x0C04 and 0x1404, else lcid & 0xFF; when still nothing, 0x0009;
    //   framework document: the locale the application passes ended with;
    //     when nothing matched, 0x0009.
    // A resource that is missing or empty, and an empty file, is skipped.
    // 0, or E_OUTOFMEMORY when a file buffer cannot be had (the application
    // document's failure returns before the framework document is read).  A
    // file that cannot be opened or read throws the runtime error of the
    // file layer.
    SVRESULT LoadStringTables(const WideString& applicationPath, const WideString& frameworkPath,
                              int32_t lcid);

    // Reads a skin document: 0; E_FAIL when it cannot be read (missing,
    // empty, unreadable), has a syntax error or a bad SubControl;
    // E_OUTOFMEMORY when a file buffer cannot be had.  Afterwards the current
    // skin is 0.
    SVRESULT LoadSkins(const WideString& path);

    // Skins on demand: on for the skin documents read from now on.  The
    // chooser is asked once, on the thread that reads, when the first skin
    // of such a document begins, for the index in the skin set of the skin
    // to build while reading; any other answer (and no chooser) builds none
    // then.  A document handed to ParseXML is always built in full.
    using SkinChooser = std::function<int32_t()>;
    void SetSkinsOnDemand(bool onDemand, SkinChooser chooser = SkinChooser());
    // With skins on demand, whether a document built into the program is
    // trusted to read well: the body of a skin that waits is then not read
    // at the load but when the skin is built (a mistake in it shows then,
    // as BuildSkin's E_FAIL).  For the program's own documents, which its
    // tests read in full; off by default.
    void SetTrustBuiltInDocuments(bool trust) noexcept { mTrustBuiltInDocuments = trust; }
    // Told, on the thread that reads, the file of every image that a look of
    // the skin being built can show, once per file and as soon as the reader
    // meets the first control whose look list shows it: whoever waits for
    // the load can decode the images meanwhile.  Skins that wait tell
    // nothing.  What the watcher throws is dropped; the read goes on.
    using ImageWatcher = std::function<void(const WideString& file)>;
    void SetImageWatcher(ImageWatcher watcher);
    // Whether the skin of that index holds its controls: true for every
    // skin read in full, false for one still waiting (and for no skin).
    bool IsSkinBuilt(int32_t index) const noexcept;
    // Builds a waiting skin from its document, read again: S_OK (also for a
    // skin built before); E_INVALIDARG for no skin of that index; E_FAIL
    // when the document cannot be read or is no longer the one first read
    // (the skin then stays without controls, and is not tried again).
    SVRESULT BuildSkin(int32_t index);

    // Runs Expat over length bytes of buffer (length 0: up to the first zero
    // byte) in the mode the last load set; 0, or E_FAIL for a syntax error
    // (error text and line kept) or an element that could not be handled.
    // The document's root element, whatever its name, is not dispatched.
    SVRESULT ParseXML(const void* buffer, uint32_t length);

    // --- The reader's handlers (called while a document is parsed) -------------

    // name: UTF-8 element name.
    void XMLStartElement(const char* name, const XMLAttributes& attributes);
    void XMLEndElement(const char* name);
    // A piece of character data (UTF-8, length bytes).
    void XMLCharacterData(const char* text, int length);

    // --- Attribute getters ------------------------------------------------------

    // Present: true and the value; absent: false, out untouched.
    static bool GetAttribute(const XMLAttributes& attributes, std::string_view name, WideString& out);
    // Present: true, out = (value is exactly "True").
    static bool GetBoolAttribute(const XMLAttributes& attributes, std::string_view name, bool& out);
    // Present: true, out = the value read as _wtof reads it.
    static bool GetFloatAttribute(const XMLAttributes& attributes, std::string_view name, float& out);
    // Present: true, out = ParseIntAttribute (value).
    static bool GetIntAttribute(const XMLAttributes& attributes, std::string_view name, int32_t& out);
    // The same for names whose hash is worked out beforehand.
    static bool GetBoolAttribute(const XMLAttributes& attributes, const XMLAttributes::Name& name, bool& out);
    static bool GetFloatAttribute(const XMLAttributes& attributes, const XMLAttributes::Name& name, float& out);
    static bool GetIntAttribute(const XMLAttributes& attributes, const XMLAttributes::Name& name, int32_t& out);
    // "0x" (lower-case x) and up to four hexadecimal digits, read as a
    // hexadecimal number (the digits after the fourth are ignored); otherwise
    // the decimal integer at the start (atoi).
    static int32_t ParseIntAttribute(const char* text);
    // A real as GetFloatAttribute reads it.
    static float ParseFloatAttribute(const char* text);

    // The font translation of face, else face itself.
    WideString TranslateFontName(const WideString& face) const;

    // --- The stores ---------------------------------------------------------------

    const WideString& GetApplicationName() const noexcept { return mApplicationName; }
    // The locale of the last string-table pass.
    int32_t GetStringLocale() const noexcept { return mStringLocale; }
    // "::" when loading from resources, else the folder and "/"; put in front
    // of every part's image and mask file.
    const WideString& GetFolder() const noexcept { return mFolder; }
    const ControlDescriptorArray& GetSkinSet() const noexcept { return mSkinSet; }
    int32_t GetCurrentSkinIndex() const noexcept { return mCurrentSkinIndex; }
    void SetCurrentSkinIndex(int32_t index) noexcept { mCurrentSkinIndex = index; }
    const ColorizerMap& GetColorizers() const noexcept { return mColorizers; }
    const PartMap& GetParts() const noexcept { return mParts; }
    const LookMap& GetLooks() const noexcept { return mLooks; }
    const LookListMap& GetLookLists() const noexcept { return mLookLists; }
    const StringTableMap& GetStringTables() const noexcept { return mStringTables; }
    const FontTranslationMap& GetFontTranslations() const noexcept { return mFontTranslations; }
    int32_t GetFontLocale() const noexcept { return mFontLocale; }
    // Null when the name is not defined.
    RCPtr<LColorizer> FindColorizer(const WideString& name) const;
    RCPtr<LVisualPartDescriptor> FindPart(const WideString& name) const;
    RCPtr<LLookDescriptor> FindLook(const WideString& name) const;
    RCPtr<LLookList> FindLookList(const WideString& name) const;
    // Expat's text and line of the last syntax error (empty and 0 before one).
    const WideString& GetLastErrorText() const noexcept { return mLastErrorText; }
    int32_t GetLastErrorLine() const noexcept { return mLastErrorLine; }

    // --- String tables --------------------------------------------------------------

    // A new table with the texts of that table id (shared with the other
    // tables of that id until one is changed); null when no such table was
    // loaded.
    RCPtr<LStringTable> GetStringTable(const WideString& tableId) const;
    // The table "Framework".
    RCPtr<LStringTable> GetFrameworkStringTable() const;
    // The table "|" + application name.
    RCPtr<LStringTable> GetApplicationStringTable() const;
    // A control's own table: its parent's type name (the application name for
    // a control without parent), "|" and the control's name.
    RCPtr<LStringTable> GetControlStringTable(const LControlDescriptor* parentDescriptor,
                                              const WideString& controlName) const;
    // The same for a control: the parent control's descriptor type name.
    // Defined by the control base.
    RCPtr<LStringTable> GetControlStringTable(const RCPtr<LControl>& parent,
                                              const WideString& controlName) const;

    // --- Control types and the current skin --------------------------------------

    // Adds the type name with its create function; a name registered before
    // keeps its first function.  Always 0.
    SVRESULT RegisterControl(const WideString& typeName, ControlCreateFunction function);
    // 0 and the function; an unregistered name throws "Runtime Error"
    // (SV::LControlFactory::GetControlCreateFunction).
    SVRESULT GetControlCreateFunction(const WideString& typeName, ControlCreateFunction& function) const;
    const TypeRegistry& GetTypeRegistry() const noexcept { return mTypeRegistry; }

    // The current skin's top-level control descriptor of that name (the last
    // one in skin order), else a reference to the null descriptor; also the
    // null descriptor when no skin is loaded or the current index names none.
    // A current skin still waiting is built first (BuildSkin).
    const RCPtr<LControlDescriptor>& FindSkinDescriptor(const WideString& name) const;
    // A copy of the template (LControlDescriptor::Clone) named name, with the
    // given layout; the template is not changed.
    RCPtr<LControlDescriptor> CloneDescriptor(const RCPtr<LControlDescriptor>& templateDescriptor,
                                              const RCPtr<LLayoutDescriptor>& layout,
                                              const WideString& name) const;
    // The current skin's font: copies the face when set (not empty), the
    // size when at least 1.0, the style when not -1, leaving the others
    // untouched; 0 when any was copied, else 1 (also without a current skin).
    SVRESULT GetSkinFont(WideString& face, float& size, int32_t& style) const;

    // Defined by the control base: building controls from descriptors.
    RCPtr<LControl> CreateControl(const RCPtr<LControlDescriptor>& descriptor, const RCPtr<LControl>& parent);
    RCPtr<LControl> CreateNamedControl(const WideString& name, const RCPtr<LRootWindow>& rootWindow);
    SVRESULT ApplySkinToControl(const RCPtr<LControl>& control);

protected:
    ~LControlFactory() override;

private:
    struct ExpatBridge;
    friend struct ExpatBridge;

    // A document's bytes: a resource in place, or a file read into owned.
    struct Document
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        std::unique_ptr<uint8_t[]> owned;
    };

    // Reads a document; false when it is not there or empty (E_FAIL in
    // result), or when its buffer cannot be had (E_OUTOFMEMORY).  File errors
    // throw.
    bool ReadDocument(const WideString& path, Document& document, SVRESULT& result);
    // One string-table pass over a document with the locale.
    void RunStringTablePass(const Document& document, int32_t locale);
    SVRESULT ParseDocument(const uint8_t* data, size_t length);

    // Text collected for a Locale or a CreateParam goes where it belongs.
    void FlushPendingText();

    // String-table elements.
    void StartStringTable(const XMLAttributes& attributes);
    void StartString(const XMLAttributes& attributes);
    void StartLocale(const XMLAttributes& attributes);

    // Drawing material.
    void StartColorizer(const XMLAttributes& attributes);
    void StartPart(const XMLAttributes& attributes);
    void StartLook(const XMLAttributes& attributes);
    void StartClientPart(const XMLAttributes& attributes);
    void StartTextProperties(const XMLAttributes& attributes);
    void StartNonClientPart(const XMLAttributes& attributes);
    void StartLookList(const XMLAttributes& attributes);
    void StartLookListEntry(const XMLAttributes& attributes);

    // Skins.
    void StartSkin(const XMLAttributes& attributes);
    void EndSkin();
    void StartFontXLat(const XMLAttributes& attributes);
    void StartSubControl(const XMLAttributes& attributes);
    // An equal layout read before in this document, else a new copy of
    // fields, kept for the layouts read after it.
    RCPtr<LLayoutDescriptor> SharedLayout(const LLayoutDescriptor& fields);
    // The font a SubControl gives its nested Skin, from the values of the
    // SubControl's attribute names (ControlFactoryElements.cpp).
    void ReadPendingFont(const char* const* values);
    void EndSubControl();
    void StartCreateParamList();
    void EndCreateParamList();
    void StartCreateParam(const XMLAttributes& attributes);
    void EndCreateParam();

    // The open control's skin, its own (a skin it shares is copied first),
    // or null.
    LSkinDescriptor* GetOpenSkin();
    // A control's skin with that name, look list and font name and the
    // pending font: an equal one read before in this document, else a new
    // one, kept for the skins read after it.
    // nameHash: XMLAttributes::HashText of the name's UTF-8 text.
    RCPtr<LSkinDescriptor> SharedSkin(const WideString& name, uint32_t nameHash, const RCPtr<LLookList>& lookList,
                                      const WideString& fontName);
    // The look list of that name when it was defined before the element
    // being read, else null.
    RCPtr<LLookList> FindLookListSoFar(const WideString& name) const;
    // The same for a UTF-8 name, remembered for the document.
    RCPtr<LLookList> FindLookListByText(const char* name);
    // One axis of a SubControl's layout from the values of that axis'
    // attribute names.
    static void ReadLayoutAxis(const char* const* values, XMLValueCache& controlNames, int axis,
                               LLayoutDescriptor& layout);

    // Building a waiting skin: the document read again, from its Skin
    // element on.  Before it, nothing is read; while the skin is open its
    // controls are built (what its root level sets was kept from the first
    // reading, the drawing material too); after it, only the text of
    // create parameters that still reaches its last parameter list.
    enum class ReplayStage
    {
        kNone,
        kBefore,
        kBuilding,
        kAfter
    };
    void BeginReplay();
    // Stops the parse running (what was read stays).
    void StopParser();
    void ReplayStartElement(std::string_view element, const XMLAttributes& attributes);
    void ReplayEndElement(std::string_view element);
    // The end of SubControl, Skin, CreateParam or CreateParamList, the
    // elements that build descriptors; false for any other element.
    bool EndBuildingElement(std::string_view element);

    // Where a skin document came from, to read it again.
    struct SkinSource
    {
        WideString path;
        bool resource = false;
        // A file's length and hash, to know it again.
        size_t size = 0;
        size_t hash = 0;
        // The serial number of the document's first element.
        uint64_t firstSerial = 0;
    };
    // One per skin of the skin set.
    struct SkinRecord
    {
        std::shared_ptr<const SkinSource> source;
        // The number of the skin's Skin element in its document (the first
        // element is 0), and the locales when it began.
        uint64_t ordinal = 0;
        int32_t fontLocale = kNoFontLocale;
        int32_t stringLocale = kNoStringLocale;
        bool waiting = false;
    };

    // Stores, in declaration order.
    WideString mApplicationName;
    int32_t mStringLocale = kNoStringLocale;
    WideString mFolder;
    ControlDescriptorArray mSkinSet;
    int32_t mCurrentSkinIndex = 0;
    TypeRegistry mTypeRegistry;
    StringTableMap mStringTables;
    // One table per id read so far, whose texts every table handed out for
    // that id shares; emptied whenever the texts are read again.
    mutable std::map<WideString, RCPtr<LStringTable>> mSharedStringTables;
    mutable std::mutex mSharedStringTablesMutex;

    // Reader state.
    bool mSkipRootElement = false;
    bool mStringTableMode = false;
    bool mInCreateParam = false;
    StringMap* mCurrentTable = nullptr;
    WideString* mCurrentText = nullptr;
    WideString mCurrentId;
    bool mInMatchingLocale = false;
    int32_t mTakenCount = 0;
    RCPtr<LControlDescriptor> mCurrentControl;
    RCPtr<LLookDescriptor> mCurrentLook;
    RCPtr<LLookList> mCurrentLookList;
    RCPtr<LStringTable> mCurrentCreateParams;
    bool mInsideLooks = false;
    ColorizerMap mColorizers;
    PartMap mParts;
    LookMap mLooks;
    LookListMap mLookLists;
    WideString mPendingFontName;
    float mPendingFontSize = 0;
    int32_t mPendingFontStyle = -1;
    bool mPendingFontInherits = false;
    bool mPendingFontSizeIsRelative = false;
    FontTranslationMap mFontTranslations;
    int32_t mFontLocale = kNoFontLocale;
    WideString mLastErrorText;
    int32_t mLastErrorLine = 0;

    // Character data collected since the last element boundary, and whether
    // it is the first text of the open CreateParam (which replaces an earlier
    // value of its ID; later pieces are appended).
    std::u16string mPendingText;
    bool mCreateParamFirstText = false;
    // Wide copies of values that recur (class names, the names of skins,
    // look lists and siblings), dropped when a document has been read.
    XMLValueCache mValueCache;
    // UTF-8 texts as keys.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    // The layouts read so far, by the hash of their fields: subcontrols whose
    // layouts are alike share one (nothing changes a skin's layouts once
    // read; controls take copies).  Dropped when a document has been read.
    std::unordered_multimap<size_t, RCPtr<LLayoutDescriptor>> mLayoutPool;
    // The skins of the controls read so far, by a hash of their fields:
    // controls whose skins are alike share one (nothing outside the reader
    // changes a skin; the reader copies a shared one before it changes it).
    // Dropped when a document has been read.
    std::unordered_multimap<size_t, RCPtr<LSkinDescriptor>> mSkinPool;
    // The layouts read so far by the text that gave them: the values of a
    // SubControl's layout attributes, each after its place, and whether it
    // is at the top level.  A SubControl whose text was met before takes
    // that layout without reading it again.  Dropped with the document.
    // A document whose texts rarely repeat is read without them once that
    // shows (LayoutTextsPay).
    std::string mLayoutText;
    std::unordered_map<std::string, RCPtr<LLayoutDescriptor>, TextHash, std::equal_to<>> mLayoutsByText;
    uint32_t mLayoutTextHits = 0;
    uint32_t mLayoutTextMisses = 0;
    bool LayoutTextsPay() const noexcept
    {
        return mLayoutTextMisses < 512 || mLayoutTextMisses < mLayoutTextHits;
    }
    // Where a SubControl's layout is read before it is looked up in the
    // pool: only a layout not met before is copied out of it.
    RCPtr<LLayoutDescriptor> mLayoutFields = LLayoutDescriptor::Create();
    // Look lists found by the UTF-8 text that names them, dropped with the
    // document.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return XMLAttributes::HashText(text); }
    };
    std::unordered_map<std::string, RCPtr<LLookList>, NameHash, std::equal_to<>> mLookListsByText;
    // The parser running, and whether a handler failed during the parse.
    void* mParser = nullptr;
    bool mHandlerFailed = false;

    // Skins on demand.
    bool mSkinsOnDemand = false;
    SkinChooser mSkinChooser;
    std::vector<SkinRecord> mSkinRecords;
    // The document being read for the first time (null: build in full),
    // whether its chooser was asked, and its answer.
    std::shared_ptr<const SkinSource> mSource;
    bool mSkinChosen = false;
    int32_t mChosenSkin = -1;
    // The open top-level skin waits: its SubControls are checked, not built,
    // and this many are open.
    bool mSkinWaits = false;
    int32_t mWaitingDepth = 0;
    bool mTrustBuiltInDocuments = false;
    // The image watcher, the look lists whose images it was told and the
    // files it was told.
    ImageWatcher mImageWatcher;
    std::vector<const LLookList*> mWatchedLookLists;
    std::vector<WideString> mWatchedImages;
    void WatchImagesOf(const LLookList& list);
    void WatchImage(const ImageRect& image);
    // Leaves what reading a waiting skin's body would have left.
    void PassOverWaitingBody(const SkinBody& body);
    // The element that last opened a waiting skin.
    uint64_t mWaitingRootOrdinal = UINT64_MAX;
    // Start elements of the document so far; the serial number of the next
    // document's first element; each look list's serial number.
    uint64_t mOrdinal = 0;
    uint64_t mNextSerial = 0;
    uint64_t mFirstSerial = 0;
    std::map<WideString, uint64_t> mLookListSerials;
    // Building a waiting skin.
    ReplayStage mReplay = ReplayStage::kNone;
    uint64_t mReplayOrdinal = 0;
    RCPtr<LControlDescriptor> mReplayRoot;
};

} // namespace SV
