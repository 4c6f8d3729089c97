// The control factory's loading: documents from resources or files, the
// Expat frame, the element dispatch, the attribute getters and the queries on
// the stores.  The element handlers are in ControlFactoryElements.cpp.
#include "framework/skin/ControlFactory.h"

#include "framework/objectbase/StringOperations.h"
#include "framework/runtime/File.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinBodyScan.h"
#include "platform/ResidentPages.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

// Turns XML documents into the factory's stores and answers questions about them. A load fetches
// the bytes with ReadDocument and runs Expat over them in ParseDocument, whose callbacks go
// through ExpatBridge to XMLStartElement, XMLEndElement and XMLCharacterData. Those choose a
// handler by element name and by the mode flags (string tables, skins, replay), so the flags must
// be set before the parse begins. Character data gathers in mPendingText and is stored at the next
// element boundary. The bridge passes names and text on as plain char bytes, hence the check on
// XML_Char.
static_assert(sizeof(XML_Char) == 1, "the reader expects Expat's UTF-8 interface");

namespace SV
{

namespace
{

// A double as a 32-bit float the way the hardware converts it: values beyond
// the float range become infinities.
float ToFloat(double value)
{
    // NaN has to be caught first: both range comparisons below are false for it.
    if (std::isnan(value))
        return std::nanf("");
    // Converting a double beyond the float range is undefined in C++, so both ends are tested
    // before the cast. For example, 1e300 gives infinity and -1e300 negative infinity.
    if (value > double(FLT_MAX))
        return HUGE_VALF;
    if (value < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(value);
}

// Appends UTF-8 text to UTF-16 text; a sequence that is not well formed
// becomes U+FFFD.
void AppendUtf8(std::u16string& out, const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    const char* source = text;
    const char* sourceEnd = text + length;
    const size_t start = out.size();
    // Makes room for the worst case of one UTF-16 unit per UTF-8 byte and cuts the rest off at the
    // end. A three-byte euro sign reserves three units and keeps one; a four-byte sequence keeps
    // two.
    out.resize(start + size_t(length));
    char16_t* target = &out[start];
    char16_t* targetEnd = out.data() + out.size();
    while (source < sourceEnd)
    {
        // Source and target move forward with the conversion, so after an ill-formed sequence the
        // loop resumes where the converter stopped. One replacement unit stands for the bytes
        // skipped, which keeps the output within the reserved room.
        const int result = Utf8ToUtf16(source, sourceEnd, target, targetEnd, kConversionLenient);
        if (result == kConversionOk)
            break;
        if (result == kTargetFull)
            break; // cannot happen: UTF-16 never needs more units than UTF-8 has bytes
        *target++ = kReplacementCharacter;
        source += GetIllFormedUtf8Length(source, sourceEnd);
    }
    out.resize(size_t(target - out.data()));
}

} // namespace

// ---------------------------------------------------------------------------
// Expat's callbacks.  No exception may pass through Expat: a handler that
// throws stops the parser, and the parse then fails.

struct LControlFactory::ExpatBridge
{
    // The flag is set as well as the parser stopped, because Expat may still deliver a few
    // callbacks after XML_StopParser. Each callback tests the flag first and does nothing once it
    // is set. XML_FALSE makes the stop final, not a pause that could be resumed.
    static void Fail(LControlFactory* factory)
    {
        factory->mHandlerFailed = true;
        if (factory->mParser != nullptr)
            XML_StopParser(static_cast<XML_Parser>(factory->mParser), XML_FALSE);
    }

    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** pairs)
    {
        auto* factory = static_cast<LControlFactory*>(data);
        if (factory->mHandlerFailed)
            return;
        // Counts every start tag, the root element and ignored elements included, before any other
        // decision. A skin is found again by this number when its document is read a second time,
        // so the count must not depend on what the handlers do: the root is 0 and its first child
        // 1.
        const uint64_t ordinal = factory->mOrdinal++;
        if (factory->mReplay == ReplayStage::kBefore)
        {
            // Up to the skin's own element nothing is read again; that
            // element's work was kept from the first reading.
            if (ordinal == factory->mReplayOrdinal)
                factory->BeginReplay();
            return;
        }
        try
        {
            const XMLAttributes attributes(pairs);
            factory->XMLStartElement(name, attributes);
        }
        catch (...)
        {
            Fail(factory);
        }
    }

    static void XMLCALL End(void* data, const XML_Char* name)
    {
        auto* factory = static_cast<LControlFactory*>(data);
        // End tags before the replayed skin are dropped because their start tags were never
        // dispatched; passing them on would close elements that were not opened.
        if (factory->mHandlerFailed || factory->mReplay == ReplayStage::kBefore)
            return;
        try
        {
            factory->XMLEndElement(name);
        }
        catch (...)
        {
            Fail(factory);
        }
    }

    // Has no test for the replay stage: XMLCharacterData itself keeps text only while a string or
    // a create parameter is open to take it.
    static void XMLCALL Text(void* data, const XML_Char* text, int length)
    {
        auto* factory = static_cast<LControlFactory*>(data);
        if (factory->mHandlerFailed)
            return;
        try
        {
            factory->XMLCharacterData(text, length);
        }
        catch (...)
        {
            Fail(factory);
        }
    }
};

// ---------------------------------------------------------------------------

LControlFactory::LControlFactory(const WideString& applicationName) : mApplicationName(applicationName) {}

LControlFactory::~LControlFactory() = default;

RCPtr<LControlFactory> LControlFactory::Create(const WideString& applicationName)
{
    return RCPtr<LControlFactory>(new LControlFactory(applicationName));
}

// ---------------------------------------------------------------------------
// Loading

SVRESULT LControlFactory::Load(const WideString& folder, int32_t lcid)
{
    // Only the exact text "::" selects the program's resources here; any other value is taken as a
    // folder.
    if (folder == kResourceFolder)
    {
        mFolder = kResourceFolder;
        const WideString prefix(kResourceFolder);
        // The prefix stays in the path, giving "::APP_STRINGS" for example, and is what makes
        // ReadDocument look among the resources instead of opening a file.
        SVRESULT result = LoadStringTables(prefix + WideString(kApplicationStringsResource),
                                           prefix + WideString(kFrameworkStringsResource), lcid);
        if (IsFailedResult(result))
            return result;
        return LoadSkins(prefix + WideString(kSkinsResource));
    }

    mFolder = folder;
    // A folder "ui" becomes "ui/", so that file names can simply be appended. An empty folder
    // stays empty, which leaves bare file names relative to the current directory instead of
    // turning them into paths from the root.
    if (!mFolder.IsEmpty() && mFolder.GetData()[mFolder.GetLength() - 1] != u'/')
        mFolder += u'/';
    SVRESULT result = LoadStringTables(mFolder + WideString(kApplicationStringsFile),
                                       mFolder + WideString(kFrameworkStringsFile), lcid);
    // The skin document is not touched when the string tables failed, so the skin stores keep what
    // they had.
    if (IsFailedResult(result))
        return result;
    return LoadSkins(mFolder + WideString(kSkinsFile));
}

// On success data points either into the program's own resource, with owned left null, or into the
// buffer held by owned. LoadSkins relies on that difference to tell the two sources apart. For a
// file the bytes live only as long as the Document.
bool LControlFactory::ReadDocument(const WideString& path, Document& document, SVRESULT& result)
{
    if (IsProgramResourcePath(path))
    {
        // Drops the two characters of the "::" prefix before the name is looked up.
        const WideString name = MakeProgramResourceName(path.Mid(2));
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!FindProgramResource(kProgramResourceTypeXML, name, data, size) || size == 0)
        {
            result = E_FAIL;
            return false;
        }
        document.data = data;
        document.size = size;
        return true;
    }

    File file;
    // Failing to open a file throws, unlike the other failures here, which return false with a
    // code in result. Callers need to handle both ways; LoadSkins turns the exception into E_FAIL.
    if (file.Open(path, WideString(), FILE_FLAG_READ) != S_OK)
        SV_THROW_RUNTIME_ERROR("Cannot open file " + std::string(path.ToNarrow().GetData()),
                               "SV::LControlFactory::ReadDocument");
    const uint32_t length = file.GetLength();
    if (length == 0)
    {
        // An empty file holds no document (and is never read as text up to
        // a terminator that is not there).
        file.Close();
        result = E_FAIL;
        return false;
    }
    // The non-throwing new lets a lack of memory come back as E_OUTOFMEMORY, after the file has
    // been closed.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length]);
    if (!buffer)
    {
        file.Close();
        result = E_OUTOFMEMORY;
        return false;
    }
    uint32_t total = 0;
    // One Read may return fewer bytes than asked for, so reading goes on at the absolute offset
    // total until the length is reached or nothing more comes. With 1000 bytes expected and 600
    // read, the next call asks for 400 at offset 600.
    while (total < length)
    {
        const uint32_t got = file.Read(buffer.get() + total, length - total, int64_t(total));
        if (got == 0)
            break;
        total += got;
    }
    file.Close();
    if (total == 0)
    {
        result = E_FAIL;
        return false;
    }
    // Ownership moves first and data is then taken from owned, since buffer is null after the
    // move.
    document.owned = std::move(buffer);
    document.data = document.owned.get();
    // The size is what was really read, which is less than length when the file ended early; the
    // bytes after it are uninitialized.
    document.size = total;
    return true;
}

SVRESULT LControlFactory::LoadSkins(const WideString& path)
{
    Document document;
    // Nothing has been changed when reading fails: the reader's state and the current skin stay as
    // they were until the bytes are there.
    try
    {
        SVRESULT result = S_OK;
        if (!ReadDocument(path, document, result))
            return result;
    }
    catch (...)
    {
        return E_FAIL;
    }

    // The string tables are usually read just before this, and an earlier document may have ended
    // in the middle of an element. Resetting the mode and the open elements keeps that state from
    // steering the new document.
    mStringTableMode = false;
    mInCreateParam = false;
    mInsideLooks = false;
    mCurrentControl = nullptr;
    // Records where the document came from so that waiting skins can be read from it later. The
    // description is filled in before it becomes visible through mSource, whose pointee is const.
    if (mSkinsOnDemand)
    {
        auto source = std::make_shared<SkinSource>();
        source->path = path;
        source->resource = !document.owned;
        source->size = document.size;
        // Only a file gets a hash: it can change on disk between the two readings, while a
        // resource is part of the program.
        if (document.owned)
            source->hash = std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(document.data), document.size));
        // Has to be taken before the parse, because ParseDocument moves mNextSerial past this
        // document when it ends.
        source->firstSerial = mNextSerial;
        mSource = std::move(source);
        mSkinChosen = false;
        mChosenSkin = -1;
    }
    SVRESULT result = S_OK;
    // A failed parse still runs through the cleanup below, and what was read before the failure
    // stays in the stores.
    try
    {
        result = ParseDocument(document.data, document.size);
    }
    catch (...)
    {
        result = E_FAIL;
    }
    // With no source set, a later ParseXML builds its skins in full. Skin records that need the
    // source hold it through their own shared pointer.
    mSource = nullptr;
    mSkinWaits = false;
    mWaitingDepth = 0;
    mCurrentSkinIndex = 0;
    // A skin document built into the program is read once; its pages need
    // not stay resident (a later read brings them back).
    if (!document.owned)
        Platform::ReleaseReadOnlyPages(document.data, document.size);
    return result;
}

SVRESULT LControlFactory::ParseXML(const void* buffer, uint32_t length)
{
    if (buffer == nullptr)
        return E_FAIL;
    const auto* data = static_cast<const uint8_t*>(buffer);
    // A length of 0 means a zero-terminated text, so the buffer must then end in a zero byte. An
    // empty text gives size 0, which Expat reports as a document without elements.
    const size_t size = length != 0 ? size_t(length) : std::strlen(static_cast<const char*>(buffer));
    return ParseDocument(data, size);
}

// Shared by first readings and replays; mStringTableMode and mReplay must be set by the caller.
// The work runs in a fixed order: reset the per-document state, feed Expat, store the last text,
// drop the caches, then fetch the error before the parser is freed.
SVRESULT LControlFactory::ParseDocument(const uint8_t* data, size_t length)
{
    if (mStringTableMode)
    {
        // The texts change: the tables handed out keep what they have, later
        // ones read the new texts.
        std::lock_guard<std::mutex> guard(mSharedStringTablesMutex);
        mSharedStringTables.clear();
    }
    mSkipRootElement = true;
    mHandlerFailed = false;
    mPendingText.clear();
    // The caches and pools are valid for one document only. They are emptied here so that nothing
    // left over is shared into this one, and again after the parse to let go of the objects they
    // hold.
    mValueCache.Clear();
    mLayoutPool.clear();
    mSkinPool.clear();
    mLayoutsByText.clear();
    mLayoutTextHits = 0;
    mLayoutTextMisses = 0;
    mLookListsByText.clear();
    mOrdinal = 0;
    // A replay numbers elements from 0 again but takes no new range of serial numbers, as its
    // document already got one at the first reading.
    if (mReplay == ReplayStage::kNone)
        mFirstSerial = mNextSerial;

    // With no encoding named, Expat goes by the document's own declaration or byte order mark, and
    // by UTF-8 without either.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return E_FAIL;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &ExpatBridge::Start, &ExpatBridge::End);
    XML_SetCharacterDataHandler(parser, &ExpatBridge::Text);
    // From here on Fail and StopParser can reach the running parser. The pointer is set back to
    // null before the parser is freed.
    mParser = parser;

    // The body of a skin that waits is passed over in a trusted document
    // built into the program: its elements are counted as read, and its
    // line breaks go in, so that later line numbers stay.
    XML_Status status = XML_STATUS_OK;
    // Counts the bytes dealt with so far, whether given to Expat or passed over. The final loop
    // below continues from it however the skipping ends.
    size_t offset = 0;
    // Needs a first reading of a resource with skins on demand. A replay must see every element,
    // so it never takes this path.
    if (mTrustBuiltInDocuments && mSource && mSource->resource && mReplay == ReplayStage::kNone &&
        !mStringTableMode)
    {
        static const std::array<char, 4096> kLineBreaks = [] {
            std::array<char, 4096> breaks;
            breaks.fill('\n');
            return breaks;
        }();
        size_t from = 0;
        size_t startTagEnd = 0;
        while (FindSkinStartTag(data, length, from, startTagEnd) != size_t(-1))
        {
            // XML_Parse takes its length as an int. A longer stretch is left to the loop below,
            // which cuts it into pieces.
            if (startTagEnd - offset > size_t(INT_MAX))
                break;
            // Cleared before each start tag so that a value left by an earlier skin cannot be
            // mistaken for this one.
            mWaitingRootOrdinal = UINT64_MAX;
            status = XML_Parse(parser, reinterpret_cast<const char*>(data) + offset, int(startTagEnd - offset),
                               XML_FALSE);
            offset = startTagEnd;
            from = startTagEnd;
            if (status != XML_STATUS_OK || mHandlerFailed)
                break;
            // Only the start tag just read may have opened a waiting skin.
            SkinBody body;
            // After a start tag mOrdinal - 1 is that tag's number: if the Skin was element 7,
            // mOrdinal is 8 and the waiting root must be 7. If any test fails, offset stays just
            // behind the start tag and Expat reads the body in the normal way.
            if (mWaitingRootOrdinal != mOrdinal - 1 || mInCreateParam ||
                !ScanSkinBody(data, length, startTagEnd, kMaxControlDepth, body) || !body.plain)
                continue;
            // Expat never sees these elements, but a replay will count them. With mOrdinal at 8
            // and 40 elements in the body, the next one must get 48, or later skins would be
            // looked for at the wrong place.
            mOrdinal += body.elements;
            PassOverWaitingBody(body);
            // The line breaks reach Expat as blank text inside the open Skin, in blocks of at most
            // 4096: 10000 of them go in as 4096, 4096 and 1808.
            for (size_t left = body.lineBreaks; left > 0 && status == XML_STATUS_OK;)
            {
                const size_t piece = std::min(left, kLineBreaks.size());
                status = XML_Parse(parser, kLineBreaks.data(), int(piece), XML_FALSE);
                left -= piece;
            }
            // Continues at the Skin's end tag, not behind it, so that Expat sees the element
            // closed and XMLEndElement runs for it.
            offset = body.endTagBegin;
            from = body.endTagBegin;
            if (status != XML_STATUS_OK)
                break;
        }
    }

    // The whole buffer in one call, marked final, so Expat never counts
    // lines in pieces that parsed well (it does so after every call that is
    // not the last); only a buffer too long for one call goes in pieces.
    constexpr size_t kPiece = size_t(1) << 30;
    while (status == XML_STATUS_OK && !mHandlerFailed)
    {
        // The last call is made even when nothing is left, with a piece of 0 bytes, because Expat
        // finds an unfinished document only in the call marked final.
        const size_t piece = std::min(length - offset, kPiece);
        const bool last = offset + piece == length;
        status = XML_Parse(parser, reinterpret_cast<const char*>(data) + offset, int(piece),
                           last ? XML_TRUE : XML_FALSE);
        offset += piece;
        if (last)
            break;
    }

    // Text read before the end (or the failure) stays.
    try
    {
        // Text is normally stored at the next element boundary, and after a failure there is none.
        // An exception here counts like one from a handler.
        FlushPendingText();
    }
    catch (...)
    {
        mHandlerFailed = true;
    }
    mPendingText.clear();
    mValueCache.Clear();
    mLayoutPool.clear();
    mSkinPool.clear();
    mLayoutsByText.clear();
    mLayoutTextHits = 0;
    mLayoutTextMisses = 0;
    mLookListsByText.clear();
    // The next document starts behind all numbers used here: with a first serial of 0 and 5
    // elements, it starts at 6. Look lists can thus be ordered across documents.
    if (mReplay == ReplayStage::kNone)
        mNextSerial = mFirstSerial + mOrdinal + 1;

    SVRESULT result = S_OK;
    // Tested before the status, since stopping the parser also makes XML_Parse report an error.
    // That abort would otherwise overwrite the text and line of the last syntax error.
    if (mHandlerFailed)
        result = E_FAIL;
    else if (status != XML_STATUS_OK)
    {
        // Message and line belong to the parser and have to be copied before XML_ParserFree.
        const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(parser));
        mLastErrorText = WideString(text != nullptr ? text : "");
        mLastErrorLine = int32_t(XML_GetCurrentLineNumber(parser));
        result = E_FAIL;
    }
    mParser = nullptr;
    XML_ParserFree(parser);
    return result;
}

// Unlike ExpatBridge::Fail, this leaves mHandlerFailed clear, so the outcome of ParseDocument then
// follows from Expat's status alone.
void LControlFactory::StopParser()
{
    if (mParser != nullptr)
        XML_StopParser(static_cast<XML_Parser>(mParser), XML_FALSE);
}

// ---------------------------------------------------------------------------
// Dispatch

void LControlFactory::XMLStartElement(const char* name, const XMLAttributes& attributes)
{
    // Must come before anything else: where the text goes depends on the mode, the current ID and
    // the open element, and the handlers below change these.
    FlushPendingText();
    if (mSkipRootElement)
    {
        mSkipRootElement = false;
        return;
    }

    const std::string_view element(name != nullptr ? name : "");
    // A replay branches off before the Application element, so reading a skin again cannot change
    // the application's name.
    if (mReplay != ReplayStage::kNone)
    {
        ReplayStartElement(element, attributes);
        return;
    }
    // Handled in both modes, as string-table and skin documents may each carry it. The name is
    // part of the key in GetApplicationStringTable and GetControlStringTable.
    if (element == "Application")
    {
        WideString applicationName;
        GetAttribute(attributes, "Name", applicationName);
        if (!(applicationName == mApplicationName))
            mApplicationName = applicationName;
        return;
    }

    if (mStringTableMode)
    {
        if (element == "Locale")
            StartLocale(attributes);
        else if (element == "String")
            StartString(attributes);
        else if (element == "StringTable")
            StartStringTable(attributes);
        return;
    }

    if (element == "SubControl")
        StartSubControl(attributes);
    else if (element == "Skin")
        StartSkin(attributes);
    else if (element == "CreateParam")
        StartCreateParam(attributes);
    else if (element == "CreateParamList")
        StartCreateParamList();
    else if (element == "Look")
    {
        // The same element name has two meanings: inside Looks it defines a look, elsewhere it
        // adds an entry to a look list.
        if (mInsideLooks)
            StartLook(attributes);
        else
            StartLookListEntry(attributes);
    }
    else if (element == "Part")
        StartPart(attributes);
    else if (element == "NonClientPart")
        StartNonClientPart(attributes);
    else if (element == "ClientPart")
        StartClientPart(attributes);
    else if (element == "TextProperties")
        StartTextProperties(attributes);
    else if (element == "LookList")
        StartLookList(attributes);
    else if (element == "Colorizer")
        StartColorizer(attributes);
    else if (element == "FontXLat")
        StartFontXLat(attributes);
    else if (element == "FontLocale")
        GetIntAttribute(attributes, "LCID", mFontLocale);
    else if (element == "LookLists")
    {
        // The skins are over once the look lists begin, so a control still open or a skin still
        // waiting is let go here.
        mCurrentControl = nullptr;
        mSkinWaits = false;
        mWaitingDepth = 0;
    }
    else if (element == "Looks")
        mInsideLooks = true;
    // "Skins", "NonClientParts", "Parts", "Colorizers" and everything else:
    // nothing.
}

void LControlFactory::XMLEndElement(const char* name)
{
    // The text belongs to the element now closing, so it is stored while that element's state
    // still stands.
    FlushPendingText();
    if (mStringTableMode)
    {
        // Any end tag closes the matching locale, whatever its name. Text after it is ignored
        // until another Locale matches.
        mInMatchingLocale = false;
        return;
    }

    const std::string_view element(name != nullptr ? name : "");
    if (mReplay != ReplayStage::kNone)
    {
        ReplayEndElement(element);
        return;
    }
    if (EndBuildingElement(element))
        return;
    if (element == "Looks")
        mInsideLooks = false;
    // "Skins", "Parts", "Colorizers" and everything else: nothing.
}

// Expat may deliver one text in several pieces, for instance around line breaks and entities. They
// are only collected here and stored as a whole by FlushPendingText.
void LControlFactory::XMLCharacterData(const char* text, int length)
{
    if (mStringTableMode)
    {
        if (mInMatchingLocale && mCurrentText != nullptr)
            AppendUtf8(mPendingText, text, length);
        return;
    }
    if (mInCreateParam && mCurrentCreateParams)
        AppendUtf8(mPendingText, text, length);
}

void LControlFactory::FlushPendingText()
{
    // An element without text stores nothing, so an empty CreateParam leaves an earlier value of
    // its ID alone here.
    if (mPendingText.empty())
        return;
    const WideString text(mPendingText.data(), uint32_t(mPendingText.size()));
    // Emptied before the text is stored: if storing throws, the closing flush in ParseDocument
    // does not store the same text again.
    mPendingText.clear();

    if (mStringTableMode)
    {
        if (mCurrentText != nullptr)
            *mCurrentText += text;
        return;
    }
    if (!mInCreateParam || !mCurrentCreateParams)
        return;
    if (mCreateParamFirstText)
    {
        // The first text of a CreateParam replaces what an earlier one of
        // the same ID stored; the rest of its text follows it.
        mCreateParamFirstText = false;
        mCurrentCreateParams->SetString(mCurrentId, text);
        return;
    }
    // Reached when a child element splits the text. For "a", a child and then "c", the first flush
    // sets "a" and the next one makes it "ac".
    WideString value;
    mCurrentCreateParams->GetString(mCurrentId, value);
    mCurrentCreateParams->SetString(mCurrentId, value + text);
}

// ---------------------------------------------------------------------------
// Attribute getters

bool LControlFactory::GetAttribute(const XMLAttributes& attributes, std::string_view name, WideString& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = XMLAttributes::Widen(value);
    return true;
}

// The result tells only whether the attribute is there; the value is in out. "False", "true" and
// "1" all return true with out set to false.
bool LControlFactory::GetBoolAttribute(const XMLAttributes& attributes, std::string_view name, bool& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = std::strcmp(value, "True") == 0;
    return true;
}

bool LControlFactory::GetFloatAttribute(const XMLAttributes& attributes, std::string_view name, float& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = ParseFloatAttribute(value);
    return true;
}

bool LControlFactory::GetIntAttribute(const XMLAttributes& attributes, std::string_view name, int32_t& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = ParseIntAttribute(value);
    return true;
}

// This getter and the next two must read values exactly as the text-named ones above do; they
// differ only in how the attribute is looked up.
bool LControlFactory::GetBoolAttribute(const XMLAttributes& attributes, const XMLAttributes::Name& name, bool& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = std::strcmp(value, "True") == 0;
    return true;
}

bool LControlFactory::GetFloatAttribute(const XMLAttributes& attributes, const XMLAttributes::Name& name,
                                        float& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = ParseFloatAttribute(value);
    return true;
}

bool LControlFactory::GetIntAttribute(const XMLAttributes& attributes, const XMLAttributes::Name& name,
                                      int32_t& out)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return false;
    out = ParseIntAttribute(value);
    return true;
}

int32_t LControlFactory::ParseIntAttribute(const char* text)
{
    if (text == nullptr)
        return 0;
    // The second character is looked at only when the first is '0', so an empty text is not read
    // past its end.
    if (text[0] == '0' && text[1] == 'x')
    {
        int32_t value = 0;
        // Four digits at most keep the value between 0 and 65535. "0x0C04" gives 3076, "0x12345"
        // stops after 0x1234 and gives 4660, and "0x" alone gives 0.
        for (int i = 2; i < 6; ++i)
        {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    }
    return XMLAttributes::ParseInt32(text);
}

float LControlFactory::ParseFloatAttribute(const char* text)
{
    return ToFloat(XMLAttributes::ParseDouble(text));
}

WideString LControlFactory::TranslateFontName(const WideString& face) const
{
    auto found = mFontTranslations.find(face);
    return found != mFontTranslations.end() ? found->second : face;
}

// ---------------------------------------------------------------------------
// Stores

RCPtr<LColorizer> LControlFactory::FindColorizer(const WideString& name) const
{
    auto found = mColorizers.find(name);
    return found != mColorizers.end() ? found->second : RCPtr<LColorizer>();
}

RCPtr<LVisualPartDescriptor> LControlFactory::FindPart(const WideString& name) const
{
    auto found = mParts.find(name);
    return found != mParts.end() ? found->second : RCPtr<LVisualPartDescriptor>();
}

RCPtr<LLookDescriptor> LControlFactory::FindLook(const WideString& name) const
{
    auto found = mLooks.find(name);
    return found != mLooks.end() ? found->second : RCPtr<LLookDescriptor>();
}

RCPtr<LLookList> LControlFactory::FindLookList(const WideString& name) const
{
    auto found = mLookLists.find(name);
    return found != mLookLists.end() ? found->second : RCPtr<LLookList>();
}

RCPtr<LStringTable> LControlFactory::GetStringTable(const WideString& tableId) const
{
    // An unknown id returns before the shared map is touched, so that asking for missing tables
    // adds no empty entries to it.
    auto found = mStringTables.find(tableId);
    if (found == mStringTables.end())
        return RCPtr<LStringTable>();
    std::lock_guard<std::mutex> guard(mSharedStringTablesMutex);
    // Indexing creates an empty slot at the first request, which the next step fills from the
    // loaded texts. The lock covers the lookup, the filling and the making of the caller's table,
    // so two threads cannot both fill one slot.
    RCPtr<LStringTable>& shared = mSharedStringTables[tableId];
    if (!shared)
        shared = LStringTable::Create(found->second);
    return LStringTable::CreateShared(shared);
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable() const
{
    return GetStringTable(WideString(kFrameworkTableId));
}

// With an application named "Demo" the id is "|Demo": the part before the bar, where a control's
// table has its parent's type, stays empty.
RCPtr<LStringTable> LControlFactory::GetApplicationStringTable() const
{
    return GetStringTable(WideString(u"|") + mApplicationName);
}

RCPtr<LStringTable> LControlFactory::GetControlStringTable(const LControlDescriptor* parentDescriptor,
                                                           const WideString& controlName) const
{
    // A control "Ok" under a parent of type "Panel" gets the id "Panel|Ok"; without a parent, in
    // an application "Demo", it gets "Demo|Ok".
    const WideString& prefix =
        parentDescriptor != nullptr ? parentDescriptor->GetTypeName() : mApplicationName;
    return GetStringTable(prefix + WideString(u"|") + controlName);
}

// ---------------------------------------------------------------------------
// Control types and the current skin

SVRESULT LControlFactory::RegisterControl(const WideString& typeName, ControlCreateFunction function)
{
    // emplace does nothing when the name exists, which is how the first registration wins.
    mTypeRegistry.emplace(typeName, function);
    return S_OK;
}

SVRESULT LControlFactory::GetControlCreateFunction(const WideString& typeName,
                                                   ControlCreateFunction& function) const
{
    auto found = mTypeRegistry.find(typeName);
    if (found == mTypeRegistry.end())
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LControlFactory::GetControlCreateFunction");
    function = found->second;
    return S_OK;
}

// Returns a reference, so a miss needs an object that outlives the call: the static null
// descriptor. A hit refers to the entry in the skin's own list of children.
const RCPtr<LControlDescriptor>& LControlFactory::FindSkinDescriptor(const WideString& name) const
{
    static const RCPtr<LControlDescriptor> nullDescriptor;
    if (mCurrentSkinIndex < 0 || mCurrentSkinIndex >= mSkinSet.GetCount())
        return nullDescriptor;
    // The result of the build is not looked at: after a failure the skin has no controls, and the
    // search below ends with the null descriptor.
    if (!IsSkinBuilt(mCurrentSkinIndex))
    {
        // The stores only change on the user-interface thread, which is
        // the one asking.
        const_cast<LControlFactory*>(this)->BuildSkin(mCurrentSkinIndex);
    }
    const RCPtr<LControlDescriptor>& root = mSkinSet.GetItem(unsigned(mCurrentSkinIndex));
    if (!root)
        return nullDescriptor;
    const ControlDescriptorArray& children = root->GetChildren();
    // Runs from the end so that, of several controls with one name, the last defined is found.
    for (int i = children.GetCount() - 1; i >= 0; --i)
    {
        const RCPtr<LControlDescriptor>& child = children.GetItem(unsigned(i));
        if (child && child->GetName() == name)
            return child;
    }
    return nullDescriptor;
}

RCPtr<LControlDescriptor>
LControlFactory::CloneDescriptor(const RCPtr<LControlDescriptor>& templateDescriptor,
                                 const RCPtr<LLayoutDescriptor>& layout, const WideString& name) const
{
    if (!templateDescriptor)
        return RCPtr<LControlDescriptor>();
    // Name and layout are set on the copy, so the template can serve for many controls.
    RCPtr<LControlDescriptor> copy = templateDescriptor->Clone(WideString());
    copy->SetName(name);
    copy->SetLayoutDescriptor(layout);
    return copy;
}

SVRESULT LControlFactory::GetSkinFont(WideString& face, float& size, int32_t& style) const
{
    // Does not build a waiting skin, and need not: the font sits on the skin's root descriptor,
    // which is there from the first reading.
    if (mCurrentSkinIndex < 0 || mCurrentSkinIndex >= mSkinSet.GetCount())
        return S_FALSE;
    const RCPtr<LControlDescriptor>& root = mSkinSet.GetItem(unsigned(mCurrentSkinIndex));
    if (!root || !root->GetSkin())
        return S_FALSE;
    const LSkinDescriptor& skin = *root->GetSkin();
    SVRESULT result = S_FALSE;
    if (!skin.GetFontName().IsEmpty())
    {
        face = skin.GetFontName();
        result = S_OK;
    }
    // Each value is judged by itself. A skin with no face, size 0 and style 2 sets only style and
    // returns S_OK; with style -1 instead nothing is set and S_FALSE comes back.
    if (skin.GetFontSize() >= 1.0f)
    {
        size = skin.GetFontSize();
        result = S_OK;
    }
    if (skin.GetFontStyle() != -1)
    {
        style = skin.GetFontStyle();
        return S_OK;
    }
    return result;
}

} // namespace SV
