// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesJson2SerializationInputStream.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace
{

// Shared by the root context and every nested one that parseComplete makes, so the depth count and
// both flags span the whole text.
struct ParseState
{
    // With 100 here, 100 nested levels parse and the 101st sets tooDeep.
    std::size_t depthLeft = kesJson2SerializationInputStream::kMaxNestingDepth;
    bool tooDeep = false;
    bool numberOutOfRange = false;
};

// picojson's own context builds members in place, so a value cut off half-way stays behind
// looking whole, and it limits the depth of arrays only. This one adds a member or an element
// only once its value has parsed completely, and limits every level of nesting.
class BoundedParseContext
{
public:
    BoundedParseContext(picojson::value* out, ParseState* state)
        : m_out(out)
        , m_state(state)
    {
    }
    BoundedParseContext(const BoundedParseContext&) = delete;
    BoundedParseContext& operator=(const BoundedParseContext&) = delete;

    // Setters write only into their target: m_value at the root, otherwise a local item that is
    // kept only if parseComplete succeeds.
    bool set_null()
    {
        *m_out = picojson::value();
        return true;
    }
    bool set_bool(bool b)
    {
        *m_out = picojson::value(b);
        return true;
    }
    bool set_number(double f)
    {
        // A number too large for a double (1e999) would make picojson throw out of the parser;
        // picojson ignores what this returns, so the parse is stopped through the state.
        if (!std::isfinite(f)) {
            m_state->numberOutOfRange = true;
            return false;
        }
        *m_out = picojson::value(f);
        return true;
    }
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in)
    {
        // Stored only once the closing quote is read, so a cut string never reaches the target.
        std::string text;
        if (!picojson::_parse_string(text, in)) {
            return false;
        }
        *m_out = picojson::value(std::move(text));
        return true;
    }
    bool parse_array_start()
    {
        if (!enter()) {
            return false;
        }
        *m_out = picojson::value(picojson::array_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, std::size_t)
    {
        picojson::value item;
        if (!parseComplete(in, item)) {
            return false;
        }
        m_out->get<picojson::array>().push_back(std::move(item));
        return true;
    }
    bool parse_array_stop(std::size_t)
    {
        // Called only after the closing bracket, so a failed parse keeps its depth used.
        leave();
        return true;
    }
    bool parse_object_start()
    {
        if (!enter()) {
            return false;
        }
        *m_out = picojson::value(picojson::object_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key)
    {
        picojson::value item;
        if (!parseComplete(in, item)) {
            return false;
        }
        // operator[] lets a repeated key keep its last value: {"a":1,"a":2} reads a as 2.
        m_out->get<picojson::object>()[key] = std::move(item);
        return true;
    }
    bool parse_object_stop()
    {
        leave();
        return true;
    }

private:
    template <typename Iter>
    bool parseComplete(picojson::input<Iter>& in, picojson::value& item)
    {
        BoundedParseContext context(&item, m_state);
        // _parse can succeed after set_number refused a value, so the flag is tested too.
        if (!picojson::_parse(context, in) || m_state->numberOutOfRange) {
            return false;
        }
        // A number has no closing mark: one that runs into the end of the text may be cut short.
        const int next = in.getc();
        in.ungetc();
        // {"a":12 meets the end after 12, so a is dropped; in {"a":12} the } follows and a is
        // kept.
        return next != -1 || !item.is<double>();
    }
    bool enter()
    {
        if (m_state->depthLeft == 0) {
            m_state->tooDeep = true;
            return false;
        }
        --m_state->depthLeft;
        return true;
    }
    void leave()
    {
        ++m_state->depthLeft;
    }

    picojson::value* m_out;
    ParseState* m_state;
};

} // namespace

// The value starts null, so every read fails until bind parses text.
kesJson2SerializationInputStream::kesJson2SerializationInputStream() = default;

kesJson2SerializationInputStream::kesJson2SerializationInputStream(picojson::value value)
    : m_value(std::move(value))
{
}

// Null for a value that is not an object or that lacks key.
std::shared_ptr<kesSerializationInputStream> kesJson2SerializationInputStream::child(const std::string& key)
{
    if (!m_value.is<picojson::object>()) {
        return nullptr;
    }
    const auto& object = m_value.get<picojson::object>();
    const auto member = object.find(key);
    if (member == object.end()) {
        return nullptr;
    }
    return std::make_shared<kesJson2SerializationInputStream>(member->second);
}

// On an object, an array under key gives one reader per element, another value one reader, a
// missing key none: {"k":[1,2]} yields two, {"k":1} one. A bare array ignores key and yields its
// elements.
std::vector<std::shared_ptr<kesSerializationInputStream>> kesJson2SerializationInputStream::children(
    const std::string& key)
{
    std::vector<std::shared_ptr<kesSerializationInputStream>> readers;
    const picojson::value* list = &m_value;
    if (m_value.is<picojson::object>()) {
        const auto& object = m_value.get<picojson::object>();
        const auto member = object.find(key);
        if (member == object.end()) {
            return readers;
        }
        list = &member->second;
        if (!list->is<picojson::array>()) {
            readers.push_back(std::make_shared<kesJson2SerializationInputStream>(*list));
            return readers;
        }
    }
    if (list->is<picojson::array>()) {
        for (const auto& element : list->get<picojson::array>()) {
            readers.push_back(std::make_shared<kesJson2SerializationInputStream>(element));
        }
    }
    return readers;
}

template <typename T>
bool kesJson2SerializationInputStream::readScalar(const std::string& key, T& value) const
{
    const picojson::value* source = &m_value;
    // An empty key reads this value itself, as a reader that children made for an array element
    // needs.
    if (!key.empty()) {
        if (!m_value.is<picojson::object>()) {
            return false;
        }
        const auto& object = m_value.get<picojson::object>();
        const auto member = object.find(key);
        if (member == object.end()) {
            return false;
        }
        source = &member->second;
    }
    // No conversion: numbers are stored as doubles, so "1" fails readDouble and 1 fails
    // readString.
    if (!source->is<T>()) {
        return false;
    }
    value = source->get<T>();
    return true;
}

bool kesJson2SerializationInputStream::readString(const std::string& key, std::string& value)
{
    return readScalar(key, value);
}

bool kesJson2SerializationInputStream::readDouble(const std::string& key, double& value)
{
    return readScalar(key, value);
}

bool kesJson2SerializationInputStream::readBool(const std::string& key, bool& value)
{
    return readScalar(key, value);
}

// The parsed value stays until the next bind.
void kesJson2SerializationInputStream::reset()
{
}

bool kesJson2SerializationInputStream::bind(std::istream* stream)
{
    // Cleared first, so nothing of an earlier text survives; a null stream returns true with a
    // null value.
    m_value = picojson::value();
    kesSerializationInputStreamBinding::bind(stream);
    if (!stream) {
        return true;
    }
    std::streambuf* buffer = stream->rdbuf();
    if (!buffer) {
        return false;
    }
    ParseState state;
    // The root context writes into m_value directly, so it keeps what completed at the top level
    // of a cut text.
    BoundedParseContext context(&m_value, &state);
    std::string error;
    // _parse reads one value and leaves trailing text unread; error is filled only when it fails.
    picojson::_parse(context, std::istreambuf_iterator<char>(buffer), std::istreambuf_iterator<char>(), &error);
    if (state.tooDeep) {
        // Nothing of a text that deep is trusted, not even the members before the deep part.
        m_value = picojson::value();
        return false;
    }
    // {"a":1,"b": keeps a and returns false; 1e999 at the root leaves a null value and returns
    // false with error empty.
    return error.empty() && !state.numberOutOfRange;
}

const picojson::value& kesJson2SerializationInputStream::value() const
{
    return m_value;
}
