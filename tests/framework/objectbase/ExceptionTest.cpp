/*
 * Checks the texts and types of the exceptions raised by the SV_THROW macros, and the result-code
 * helpers whose output appears in some of them. A table pairs a throwing lambda with the function
 * name and message head it must produce; one loop runs the table and splits each caught text into
 * head, source path and line number. Further tests pin which handlers a kind reaches, that copies
 * own their text, and that a checked call is evaluated once. The result-code tests fix the
 * constants, the sign rule for failure and the hexadecimal text.
 */
#include "framework/objectbase/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SV;

namespace
{

// Everything of a message before the source path: "Kind : [Reason : ]Function : ".
std::string HeadOf(const std::string& message, const std::string& function)
{
    // The function name is searched together with both separators, so the same words inside a
    // reason do not match by accident. For "Logic Error : SV::A::B : tests/..." the match starts
    // at 11 and the cut is 11 + 3 + 8 + 3 = 25 characters, which keeps the trailing separator. An
    // empty result means the name was not found.
    const auto at = message.find(" : " + function + " : ");
    return at == std::string::npos ? std::string() : message.substr(0, at + 3 + function.size() + 3);
}

// The source part and the line part at the end of a message.
void ExpectSourceAndLine(const std::string& message, const std::string& function)
{
    const std::string head = HeadOf(message, function);
    // A fatal assertion returns from this helper only; the calling test carries on with its next
    // statement. That is also why the helper has to return void.
    ASSERT_FALSE(head.empty()) << message;
    const std::string tail = message.substr(head.size());
    const auto separator = tail.rfind(" : Line ");
    ASSERT_NE(separator, std::string::npos) << message;
    // The path is compared exactly, relative and with forward slashes, so moving or renaming this
    // source means changing the text here as well.
    EXPECT_EQ(tail.substr(0, separator), "tests/framework/objectbase/ExceptionTest.cpp");
    const std::string line = tail.substr(separator + 8);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_NE(line[0], '0');
}

// One row of the throw table. The function text must equal the name handed to the macro, because
// HeadOf() searches the message for it.
struct ThrowCase
{
    const char* name;
    // A plain function pointer: a lambda converts to it only while it captures nothing, so a row
    // has to build its arguments inside its own body.
    void (*thrower)();
    const char* function;
    const char* expectedHead;   // kind, reason, function, each followed by " : "
};

// Each throws its exception through one macro; the expected texts are the
// program's own message parts.
const ThrowCase kThrowCases[] = {
    {"logic", [] { SV_THROW_LOGIC_ERROR("Undo() not implemented for RefCountedObject", "SV::LRefCountedObject::Undo"); },
     "SV::LRefCountedObject::Undo",
     "Logic Error : Undo() not implemented for RefCountedObject : SV::LRefCountedObject::Undo : "},
    {"logicNoReason", [] { SV_THROW_LOGIC_ERROR_NO_REASON("SV::A::B"); }, "SV::A::B", "Logic Error : SV::A::B : "},
    {"runtimeNoReason", [] { SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LRefCountedObject::SetUnshareable"); },
     "SV::LRefCountedObject::SetUnshareable", "Runtime Error : SV::LRefCountedObject::SetUnshareable : "},
    {"runtimeStringReason", [] { SV_THROW_RUNTIME_ERROR(std::string("lseek"), std::string("SV::File::Seek")); },
     "SV::File::Seek", "Runtime Error : lseek : SV::File::Seek : "},
    {"outOfRange", [] { SV_THROW_OUT_OF_RANGE("bad index", "SV::RCPtrArray::RemoveItem"); },
     "SV::RCPtrArray::RemoveItem", "Out of Range : bad index : SV::RCPtrArray::RemoveItem : "},
    {"outOfRangeNoReason", [] { SV_THROW_OUT_OF_RANGE_NO_REASON("SV::X::Y"); }, "SV::X::Y", "Out of Range : SV::X::Y : "},
    {"domain", [] { SV_THROW_DOMAIN_ERROR("Unknown PushClip flavor", "SV::LGDIRenderer::PushClip"); },
     "SV::LGDIRenderer::PushClip", "Domain Error : Unknown PushClip flavor : SV::LGDIRenderer::PushClip : "},
    {"domainNoReason", [] { SV_THROW_DOMAIN_ERROR_NO_REASON("SV::X::Z"); }, "SV::X::Z", "Domain Error : SV::X::Z : "},
    {"invalidArgument",
     [] { SV_THROW_INVALID_ARGUMENT("Invalid ResizeType passed to DrawBitmap.", "SV::LGLRenderer::DrawBitmap"); },
     "SV::LGLRenderer::DrawBitmap",
     "Invalid Argument : Invalid ResizeType passed to DrawBitmap. : SV::LGLRenderer::DrawBitmap : "},
    {"invalidArgumentNoReason", [] { SV_THROW_INVALID_ARGUMENT_NO_REASON("SV::X::W"); }, "SV::X::W",
     "Invalid Argument : SV::X::W : "},
    {"failedResult", [] { SV_THROW_FAILED_RESULT(E_FAIL, "SV::LPanel::Initialize"); }, "SV::LPanel::Initialize",
     "Failed Result : SVRESULT = 80004005 : SV::LPanel::Initialize : "},
    {"failedResultOutOfMemory", [] { SV_THROW_FAILED_RESULT(E_OUTOFMEMORY, "LDawPresetPanel::Initialize"); },
     "LDawPresetPanel::Initialize", "Failed Result : SVRESULT = 8007000E : LDawPresetPanel::Initialize : "},
    {"nullPointer",
     [] { SV_THROW_NULL_POINTER(std::string("Cannot find child ") + "OkButton", "LAboutDlg::Initialize"); },
     "LAboutDlg::Initialize", "Runtime Error : Null Pointer : Cannot find child OkButton : LAboutDlg::Initialize : "},
    {"templateFunction",
     [] { SV_THROW_LOGIC_ERROR("class SV::LArpStep", "SV::ConstRCPtr<class SV::LArpStep,class SV::LArpStep *>::Unshare"); },
     "SV::ConstRCPtr<class SV::LArpStep,class SV::LArpStep *>::Unshare",
     "Logic Error : class SV::LArpStep : SV::ConstRCPtr<class SV::LArpStep,class SV::LArpStep *>::Unshare : "},
};

} // namespace

TEST(ExceptionTest, MessagesJoinKindReasonFunctionSourceAndLine)
{
    for (const ThrowCase& c : kThrowCases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.thrower();
            // Reached only when the thrower returns normally. It records a failure without leaving
            // the loop, so the remaining rows still run.
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const ExceptionBase& e)
        {
            const std::string message = e.What();
            EXPECT_EQ(HeadOf(message, c.function), c.expectedHead) << message;
            ExpectSourceAndLine(message, c.function);
            // This is a cross cast from one base to another: it succeeds only if the thrown object
            // also derives from std::exception. What() and what() then have to give the same text,
            // whichever base a handler catches.
            const auto* standard = dynamic_cast<const std::exception*>(&e);
            ASSERT_NE(standard, nullptr);
            EXPECT_EQ(message, standard->what());
        }
    }
}

TEST(ExceptionTest, LineIsTheThrowSite)
{
    // The throw must stay exactly three lines below this one. A line added or removed between
    // them, even a comment, makes the expected number wrong.
    const int line = __LINE__ + 3;
    try
    {
        SV_THROW_RUNTIME_ERROR("here", "SV::Test::Line");
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(message.substr(message.rfind(" : ") + 3), "Line " + std::to_string(line));
    }
}

TEST(ExceptionTest, EachKindIsCaughtAsItsStandardBases)
{
    // EXPECT_THROW also accepts types derived from the named one, so a kind can be listed twice:
    // out_of_range, domain_error and invalid_argument are each checked under their own name and
    // again as logic_error.
    EXPECT_THROW(SV_THROW_LOGIC_ERROR_NO_REASON("f"), std::logic_error);
    EXPECT_THROW(SV_THROW_RUNTIME_ERROR_NO_REASON("f"), std::runtime_error);
    EXPECT_THROW(SV_THROW_OUT_OF_RANGE_NO_REASON("f"), std::out_of_range);
    EXPECT_THROW(SV_THROW_OUT_OF_RANGE_NO_REASON("f"), std::logic_error);
    EXPECT_THROW(SV_THROW_DOMAIN_ERROR_NO_REASON("f"), std::domain_error);
    EXPECT_THROW(SV_THROW_DOMAIN_ERROR_NO_REASON("f"), std::logic_error);
    EXPECT_THROW(SV_THROW_INVALID_ARGUMENT_NO_REASON("f"), std::invalid_argument);
    EXPECT_THROW(SV_THROW_INVALID_ARGUMENT_NO_REASON("f"), std::logic_error);
    EXPECT_THROW(SV_THROW_FAILED_RESULT(E_FAIL, "f"), FailedResultException);
    EXPECT_THROW(SV_THROW_FAILED_RESULT(E_FAIL, "f"), std::exception);
    EXPECT_THROW(SV_THROW_NULL_POINTER("x", "f"), std::runtime_error);
    EXPECT_THROW(SV_THROW_BAD_ALLOC(), std::bad_alloc);
    EXPECT_THROW(SV_THROW_BAD_ALLOC(), ExceptionBase);
    EXPECT_THROW(SV_THROW_FAILED_RESULT(E_FAIL, "f"), Exception<FailedResultException>);
    // A runtime error is no logic error and the other way round.
    EXPECT_THROW(
        try { SV_THROW_RUNTIME_ERROR_NO_REASON("f"); } catch (const std::logic_error&) {}, std::runtime_error);
    // The inner handler must not match. If it did, it would swallow the exception, the statement
    // would end normally and EXPECT_THROW would report that nothing was thrown.
    EXPECT_THROW(
        try { SV_THROW_OUT_OF_RANGE_NO_REASON("f"); } catch (const std::runtime_error&) {}, std::out_of_range);
}

TEST(ExceptionTest, FailedResultCaughtAsStdExceptionCarriesTheWholeMessage)
{
    try
    {
        SV_THROW_FAILED_RESULT(static_cast<SVRESULT>(-4), "SV::LPanel::Initialize");
    }
    catch (const std::exception& e)
    {
        const std::string message = e.what();
        // Calling rfind with position 0 tests for a prefix, which leaves the source path and line
        // out of the comparison. The code -4 prints as its 32-bit pattern FFFFFFFC, without a
        // minus sign.
        EXPECT_EQ(message.rfind("Failed Result : SVRESULT = FFFFFFFC : SV::LPanel::Initialize : ", 0), 0u) << message;
    }
}

TEST(ExceptionTest, BadAllocCarriesOnlyTheStandardText)
{
    try
    {
        SV_THROW_BAD_ALLOC();
    }
    catch (const std::exception& e)
    {
        // Standard libraries word this differently (libstdc++ says "std::bad_alloc"), so the exact
        // match requires the thrown class to settle the text itself. No kind, function or line is
        // added to it.
        EXPECT_STREQ(e.what(), "bad allocation");
        const auto* base = dynamic_cast<const ExceptionBase*>(&e);
        ASSERT_NE(base, nullptr);
        EXPECT_STREQ(base->What(), "bad allocation");
    }
}

TEST(ExceptionTest, CopiesKeepTheirOwnEqualTexts)
{
    // The originals live on the heap so that they can be destroyed before the copies are read
    // again. A copy that merely pointed at the original's text would be left dangling by the
    // deletes below.
    auto* original = new Exception<FailedResultException>(std::string("Failed Result : SVRESULT = 1 : f : x.cpp : Line 1"));
    Exception<FailedResultException> copy(*original);
    auto* logic = new Exception<std::logic_error>("Logic Error : f : x.cpp : Line 2");
    Exception<std::logic_error> logicCopy(*logic);
    EXPECT_STREQ(copy.what(), original->what());
    EXPECT_STREQ(logicCopy.What(), logic->What());
    delete original;
    delete logic;
    EXPECT_STREQ(copy.what(), "Failed Result : SVRESULT = 1 : f : x.cpp : Line 1");
    EXPECT_STREQ(copy.What(), copy.what());
    EXPECT_STREQ(logicCopy.what(), "Logic Error : f : x.cpp : Line 2");
}

TEST(ExceptionTest, ThrowIfFailedEvaluatesOnceAndThrowsOnlyFailures)
{
    int calls = 0;
    // Counts how often the macro evaluates its argument. An expansion that named the argument
    // twice, once to test it and once to report it, would run the call twice and push the counter
    // past the expected totals.
    auto call = [&calls](SVRESULT r) {
        ++calls;
        return r;
    };
    EXPECT_NO_THROW(SV_THROW_IF_FAILED(call(S_OK), "f"));
    EXPECT_NO_THROW(SV_THROW_IF_FAILED(call(S_FALSE), "f"));
    EXPECT_NO_THROW(SV_THROW_IF_FAILED(call(7), "f"));
    EXPECT_EQ(calls, 3);
    try
    {
        SV_THROW_IF_FAILED(call(E_INVALIDARG), "SV::Test::Call");
        ADD_FAILURE();
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Failed Result : SVRESULT = 80070057 : SV::Test::Call : ", 0), 0u);
    }
    // Three successes plus one failure: the throwing path also evaluates the call just once.
    EXPECT_EQ(calls, 4);
}

TEST(ResultCodeTest, ConstantsKeepTheirWindowsValues)
{
    EXPECT_EQ(S_OK, 0);
    EXPECT_EQ(S_FALSE, 1);
    // The failure constants are negative as signed values, so they are cast to unsigned before
    // being compared with their usual hexadecimal form.
    EXPECT_EQ(static_cast<uint32_t>(E_FAIL), 0x80004005u);
    EXPECT_EQ(static_cast<uint32_t>(E_INVALIDARG), 0x80070057u);
    EXPECT_EQ(static_cast<uint32_t>(E_NOTIMPL), 0x80004001u);
    EXPECT_EQ(static_cast<uint32_t>(E_OUTOFMEMORY), 0x8007000Eu);
    EXPECT_EQ(static_cast<uint32_t>(E_NOINTERFACE), 0x80004002u);
    static_assert(sizeof(SVRESULT) == 4 && static_cast<SVRESULT>(-1) < 0, "SVRESULT is signed 32-bit");
}

TEST(ResultCodeTest, FailureIsExactlyNegative)
{
    // The two edges of the rule are both here: 0x7FFFFFFF, the largest non-negative code, is a
    // success, and 0x80000000, the most negative one, is a failure.
    const struct
    {
        SVRESULT code;
        bool failed;
    } cases[] = {{0, false},  {1, false},  {0x7FFFFFFF, false}, {static_cast<SVRESULT>(0x80000000u), true},
                 {-1, true},  {E_FAIL, true}, {E_INVALIDARG, true}, {-4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsFailedResult(c.code), c.failed) << c.code;
}

TEST(ResultCodeTest, FormatIsUpperCaseHexOfTheBitPattern)
{
    // Digits are not padded, so 0x00ABCDEF loses its leading zeros and 10 prints as a single A.
    // Negative codes show all eight digits of their two's complement pattern.
    const struct
    {
        SVRESULT code;
        const char* text;
    } cases[] = {
        {E_OUTOFMEMORY, "SVRESULT = 8007000E"},
        {E_FAIL, "SVRESULT = 80004005"},
        {10, "SVRESULT = A"},
        {0, "SVRESULT = 0"},
        {-4, "SVRESULT = FFFFFFFC"},
        {-1, "SVRESULT = FFFFFFFF"},
        {static_cast<SVRESULT>(0x80000000u), "SVRESULT = 80000000"},
        {0x00ABCDEF, "SVRESULT = ABCDEF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatResultCode(c.code), c.text);
}

TEST(ExceptionTest, NullReasonOrFunctionTextReadsAsEmpty)
{
    const char* nothing = nullptr;
    // The flag, not the pointer, decides whether there is a reason part. With the flag set, a null
    // reason still gets its separators, hence the two blanks; in the next call the flag is clear
    // and "ignored" does not appear, while the null function and path leave empty parts.
    EXPECT_EQ(BuildExceptionMessage("Logic Error", true, nothing, "f", "a.cpp", 3), "Logic Error :  : f : a.cpp : Line 3");
    EXPECT_EQ(BuildExceptionMessage("Logic Error", false, "ignored", nothing, nullptr, 12),
              "Logic Error :  :  : Line 12");
}
