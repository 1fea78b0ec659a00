// A control the window made for a record. Below the window layer it is only
// an identity (a QObject); the window reads it back with its own types, so
// the records need no widget header.
#pragma once

#include <cstddef>
#include <type_traits>

class QObject;

// The window layer names the type that `->` reaches (its base control
// class) by specialising this for void before it uses a TViewObject.
template <class Tag>
struct TViewTraits;

class TViewObject {
public:
    TViewObject() = default;
    TViewObject(std::nullptr_t) {}
    TViewObject(QObject *object) : m_object(object) {}

    QObject *object() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const TViewObject &other) const { return m_object == other.m_object; }
    bool operator==(const QObject *other) const { return m_object == other; }

    // The control as the window's control type or one derived from it.
    template <class W, class Tag = void,
              class = std::enable_if_t<std::is_base_of_v<typename TViewTraits<Tag>::Control, W>>>
    operator W *() const
    {
        return static_cast<W *>(m_object);
    }

    template <class Tag = void>
    typename TViewTraits<Tag>::Control *operator->() const
    {
        return static_cast<typename TViewTraits<Tag>::Control *>(m_object);
    }

private:
    QObject *m_object = nullptr;
};
