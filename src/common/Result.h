#pragma once

// How a function reports what became of it; two forms, nothing else:
//
// - Result<T> (Result<void> when success gives no value): a value, or a failure
//   with the text the user is shown. Anything that can fail with a reason
//   returns one: reading, parsing, writing, refusing a value. No function hands
//   a failure text back through a QString * or a std::optional<QString>.
//   A failure is `return Failure{text};`, which becomes a Result of any type, so
//   one is passed on as `if (!x) return Failure{x.error()};`. A failure of a
//   file names the file: the reader or writer of the file says which.
// - An enum class for outcomes the caller branches on where some of them are no
//   failure (a name that already exists, a program still running after the
//   wait). When an outcome carries a text as well, the enum and the text come
//   back together in a small struct.

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

// The failure of any Result, with the text the user is shown.
struct Failure
{
    QString text;
};

namespace ResultDetail {
// Taking the value of a failure is a bug of the caller: stop there, in every
// build, rather than read a value that is not there.
[[noreturn]] inline void valueOfFailure(const QString &error)
{
    qFatal("Result::value() of a failure: %s", qPrintable(error));
}
} // namespace ResultDetail

template <typename T> class [[nodiscard]] Result
{
public:
    Result(const T &value)
        : m_value(value)
    { }
    Result(T &&value)
        : m_value(std::move(value))
    { }
    Result(Failure failure)
        : m_error(std::move(failure.text))
    { }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const &
    {
        checkOk();
        return *m_value;
    }
    T &value() &
    {
        checkOk();
        return *m_value;
    }
    T &&value() &&
    {
        checkOk();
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
    void checkOk() const
    {
        if (!ok())
            ResultDetail::valueOfFailure(m_error);
    }

    std::optional<T> m_value;
    QString m_error;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result(Failure failure)
        : m_ok(false)
        , m_error(std::move(failure.text))
    { }

    static Result success() { return Result(); }
    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    const QString &error() const { return m_error; }

private:
    Result() = default;

    bool m_ok = true;
    QString m_error;
};
