#pragma once

// How a function reports what became of it; two forms, nothing else:
//
// - Result<T> (Result<void> when success gives no value): a value, or a failure
//   with the text the user is shown. Anything that can fail with a reason
//   returns one: reading, parsing, writing, refusing a value. No function hands
//   a failure text back through a QString * or a std::optional<QString>.
// - An enum class for outcomes the caller branches on where some of them are no
//   failure (a name that already exists, a program still running after the
//   wait). When an outcome carries a text as well, the enum and the text come
//   back together in a small struct.

#include <QString>
#include <optional>
#include <utility>

template <typename T> class [[nodiscard]] Result
{
public:
    Result(const T &value)
        : m_value(value)
    { }
    Result(T &&value)
        : m_value(std::move(value))
    { }

    static Result failure(QString text)
    {
        Result result;
        result.m_error = std::move(text);
        return result;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const &
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    T &value() &
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    T &&value() &&
    {
        Q_ASSERT(ok());
        return std::move(*m_value);
    }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    // Empty when ok().
    const QString &error() const { return m_error; }

private:
    Result() = default;

    std::optional<T> m_value;
    QString m_error;
};

template <> class [[nodiscard]] Result<void>
{
public:
    static Result success() { return Result(); }
    static Result failure(QString text)
    {
        Result result;
        result.m_ok = false;
        result.m_error = std::move(text);
        return result;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    const QString &error() const { return m_error; }

private:
    Result() = default;

    bool m_ok = true;
    QString m_error;
};
