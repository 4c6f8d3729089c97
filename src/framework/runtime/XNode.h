// XNode: the in-memory property list behind the settings files.
//
// A tree of typed nodes (string, boolean, integer, real, dictionary, array,
// data) with an XML property-list writer and an Expat-based reader.  All text
// in the tree is UTF-8, stored and compared byte by byte; names compare with
// bit 5 forced (so ASCII letters ignore case).  Any bytes at all may stand in
// a name or a value: what XML cannot carry is written in an escape of the
// writer's own that the reader undoes (described beside the writer), so a
// written tree always reads back with the same names and texts, and writing
// a tree read from a written document gives the same bytes again.  Nodes are owned by the
// containers that hold them (holder count); a root is owned by whoever
// parsed or created it and is freed with XNode::Destroy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace SV
{

class XNode
{
public:
    enum Type : uint32_t
    {
        TypeNone = 0,
        TypeString = 1,
        TypeBoolean = 2,
        TypeInteger = 3,
        TypeReal = 4,
        TypeDictionary = 5,
        TypeArray = 6,
        TypeData = 7,
    };

    enum Flags : uint32_t
    {
        FlagTypeMask = 0x0F,
        FlagDirty = 0x10,
        FlagVolatile = 0x20,
        FlagVisible = 0x40,
        FlagLocked = 0x80,
    };

    enum FindFlags : uint32_t
    {
        FindCreate = 1,
        FindCreateVolatile = 2,
        FindRemove = 4,
    };

    enum WriteFlags : uint16_t
    {
        WriteHeader = 1,
        WriteAnnotate = 2,
        WriteAll = 4,
    };

    // Levels a tree may have, the root included.  Deeper documents are
    // refused by the reader and the writer.
    static constexpr int MaxDepth = 64;

    // Failure code of a write that met a tree deeper than MaxDepth.
    static constexpr int WriteTooDeep = -2;

    // The most elements an array is ever grown to by SetArraySize, by
    // SetArrayItem or by a creating FindPath; a larger size or index is
    // refused and changes nothing.  (A document may list more.)
    static constexpr uint32_t MaxArraySize = 65536;

    // The sink the writer writes into.
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual int Write(const char* bytes, size_t length) = 0;

        uint16_t flags = 0;
        const XNode* node = nullptr;
        int32_t failure = 0;
    };

    // Sink over a C stream.  Line feeds are stored as CR LF, as a text-mode
    // stream on the original platform stored them.
    class OutputFile : public Output
    {
    public:
        explicit OutputFile(FILE* stream) : m_stream(stream) {}
        int Write(const char* bytes, size_t length) override;

    private:
        FILE* m_stream;
    };

    // Sink into a string, with the same CR LF line ends as OutputFile.
    class OutputString : public Output
    {
    public:
        int Write(const char* bytes, size_t length) override;
        std::string text;
    };

    explicit XNode(XNode* parent = nullptr, Type type = TypeNone);
    XNode(const XNode&) = delete;
    XNode& operator=(const XNode&) = delete;

    // Frees a node that no container holds (a root).  A node still held by a
    // container is left alone.
    static void Destroy(XNode* node);

    Type GetType() const { return static_cast<Type>(m_flags & FlagTypeMask); }
    uint32_t GetFlags() const { return m_flags; }
    bool IsDirty() const { return (m_flags & FlagDirty) != 0; }
    bool IsVolatile() const { return (m_flags & FlagVolatile) != 0; }
    void SetVolatile(bool on);
    void SetVisible(bool on) { SetBit(FlagVisible, on); }
    void SetLocked(bool on) { SetBit(FlagLocked, on); }
    int32_t GetHolderCount() const { return m_holders; }

    void ClearValue();
    bool ChangeType(Type type);
    void SetString(const char* text, size_t length = 0);
    void SetString(const std::string& text) { SetStringBytes(text.data(), text.size()); }
    void SetInteger(int32_t value);
    void SetBoolean(bool value);
    void SetReal(float value);
    // The reader's way of giving a typed node its text (length 0: up to NUL).
    void SetText(const char* text, size_t length = 0);
    void SetTextBytes(const char* text, size_t length);
    const std::string& GetText() const;

    int32_t GetInteger() const { return GetType() == TypeInteger ? m_int : 0; }
    float GetReal() const { return GetType() == TypeReal ? m_real : 0.0f; }
    bool GetBoolean() const { return GetType() == TypeBoolean && m_bool; }

    void SetName(const char* text, size_t length = 0);
    bool HasName() const { return m_hasName; }
    const std::string& GetName() const { return m_name; }
    uint32_t GetNameHash() const { return m_nameHash; }

    uint32_t GetChildCount() const;
    XNode* GetChild(uint32_t index) const;
    uint32_t CountChildren(bool all) const;
    XNode* FindChild(const char* name, size_t length) const;
    void AddChild(XNode* child);
    void RemoveChild(XNode* child);
    // False, changing nothing, when the node is no array or count would grow
    // it beyond MaxArraySize.
    bool SetArraySize(uint32_t count);
    void SetArrayItem(uint32_t index, XNode* node);

    XNode* FindPath(const char* path, uint32_t flags);
    XNode* FindPath(const std::string& path, uint32_t flags) { return FindPath(path.c_str(), flags); }

    void MarkDirty(bool dirty);

    // Writes the tree: the sink's failure code, 0 for success (ENOMEM when
    // memory ran out).  An entry without a type is written as its key alone;
    // one without a type and a name is left out.
    int Write(Output& output, uint16_t flags) const;
    // Writes the tree, with the header, through WriteFileAtomically
    // (AtomicFile.h): a link is followed and stays, a failure leaves the old
    // file whole.  0 on success, else an errno value (or WriteTooDeep).
    int SaveFile(const char* path, uint16_t flags) const;

    // length 0 means up to the terminating NUL.
    static XNode* Parse(const char* text, size_t length, const char* path, XNode* errorNode);
    // Exactly these bytes (an empty buffer fails to parse).
    static XNode* ParseBytes(std::string_view bytes, const char* path, XNode* errorNode);
    static XNode* LoadFile(const char* path, XNode* errorNode);

    static uint32_t HashName(const char* name, size_t length);
    static bool NamesEqual(const char* a, size_t aLength, const char* b, size_t bLength);

private:
    ~XNode();

    void SetBit(uint32_t bit, bool on)
    {
        if (on)
            m_flags |= bit;
        else
            m_flags &= ~bit;
    }
    void SetType(Type type) { m_flags = (m_flags & ~uint32_t(FlagTypeMask)) | type; }
    void SetStringBytes(const char* text, size_t length);
    bool IsContainer() const
    {
        Type t = GetType();
        return t == TypeDictionary || t == TypeArray;
    }
    void Hold(XNode* container);
    // Drops the holding by container; destroys the node when none is left.
    void Unhold(XNode* container);
    // Whether the writer writes node: not null, not volatile unless all, and
    // with a type or a name.
    static bool IsWritten(const XNode* node, bool all);
    uint32_t CountWritten(bool all) const;
    void WriteOpen(Output& out, int depth, const XNode* container, uint16_t flags) const;
    void WriteTree(Output& out, uint16_t flags) const;

    int32_t m_holders = 0;
    std::vector<XNode*> m_parents;
    uint32_t m_flags = 0;
    bool m_hasName = false;
    std::string m_name;
    uint32_t m_nameHash = 0;
    // The value, by type.
    std::string m_text;
    std::vector<XNode*> m_children;
    int32_t m_int = 0;
    float m_real = 0.0f;
    bool m_bool = false;
};

} // namespace SV
