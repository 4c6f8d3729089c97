// The control factory's string tables: the locale passes over the two
// string-table documents and the string-table elements.
#include "framework/skin/ControlFactory.h"

namespace SV
{

SVRESULT LControlFactory::LoadStringTables(const WideString& applicationPath, const WideString& frameworkPath,
                                           int32_t lcid)
{
    {
        Document document;
        SVRESULT result = S_OK;
        if (ReadDocument(applicationPath, document, result))
        {
            RunStringTablePass(document, lcid);
            if (mTakenCount == 0)
            {
                const bool chineseTraditional = lcid == 0x0404 || lcid == 0x0C04 || lcid == 0x1404;
                RunStringTablePass(document, chineseTraditional ? kLocaleChineseTraditional : (lcid & 0xFF));
            }
            if (mTakenCount == 0)
                RunStringTablePass(document, kLocaleEnglish);
        }
        else if (result == E_OUTOFMEMORY)
            return result;
    }
    {
        // The framework texts follow the locale the application texts were
        // taken in.
        Document document;
        SVRESULT result = S_OK;
        if (ReadDocument(frameworkPath, document, result))
        {
            RunStringTablePass(document, mStringLocale);
            if (mTakenCount == 0)
                RunStringTablePass(document, kLocaleEnglish);
        }
        else if (result == E_OUTOFMEMORY)
            return result;
    }
    return S_OK;
}

void LControlFactory::RunStringTablePass(const Document& document, int32_t locale)
{
    mStringLocale = locale;
    mStringTableMode = true;
    mInMatchingLocale = false;
    mTakenCount = 0;
    mInCreateParam = false;
    // Each pass starts without a table or string: text met before the
    // document's first StringTable goes nowhere.
    mCurrentTable = nullptr;
    mCurrentText = nullptr;
    mCurrentId.Clear();
    // A syntax error ends the pass; the texts read before it stay.
    ParseDocument(document.data, document.size);
    mInMatchingLocale = false;
    mCurrentText = nullptr;
    mCurrentTable = nullptr;
}

void LControlFactory::StartStringTable(const XMLAttributes& attributes)
{
    WideString id;
    GetAttribute(attributes, "ID", id);
    // A table met again is continued.
    mCurrentTable = &mStringTables[id];
}

void LControlFactory::StartString(const XMLAttributes& attributes)
{
    GetAttribute(attributes, "ID", mCurrentId);
}

void LControlFactory::StartLocale(const XMLAttributes& attributes)
{
    int32_t locale = 0;
    if (!GetIntAttribute(attributes, "LCID", locale) || locale != mStringLocale)
        return;
    if (mCurrentTable == nullptr)
        return; // no StringTable open: nothing to take the text
    ++mTakenCount;
    mInMatchingLocale = true;
    // An entry already present keeps its text, and this text follows it.
    auto entry = mCurrentTable->try_emplace(mCurrentId).first;
    mCurrentText = &entry->second;
}

} // namespace SV
