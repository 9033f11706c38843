#pragma once

#include "Scheme.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace orbo::ui::theme_system
{
    /** A reference-counted bag of schemes, at most one per (kind, value) type, with an optional
        parent theme that it keeps alive. Concrete themes fill their schemes in their constructor
        and never change afterwards. Name and description only identify the theme. */
    class Theme : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Theme>;

        explicit Theme (juce::String themeName = {}, juce::String themeDescription = {}, Ptr parentTheme = nullptr)
            : parent (std::move (parentTheme)), name (std::move (themeName)), description (std::move (themeDescription))
        {
            schemes.max_load_factor (1.0f);
        }

        ~Theme() override = default;

        const juce::String& getName() const noexcept { return name; }
        const juce::String& getDescription() const noexcept { return description; }
        Theme* getParent() const noexcept { return parent.get(); }

        /** Adds a scheme of this type without a parent scheme, unless the theme holds one already
            (the first scheme set for a type wins). */
        template <typename Kind, typename Value>
        void setScheme (const std::pair<Kind, Value>* pairs, std::size_t count)
        {
            const std::type_index type (typeid (Scheme<Kind, Value>));
            if (schemes.count (type) == 0)
                schemes.emplace (type, std::make_shared<Scheme<Kind, Value>> (pairs, count));
        }

        template <typename Kind, typename Value>
        void setScheme (std::initializer_list<std::pair<Kind, Value>> pairs)
        {
            setScheme<Kind, Value> (pairs.begin(), pairs.size());
        }

        /** Adds a scheme of this type whose missing kinds come from the nearest ancestor's scheme of
            the same type. Adds nothing without such an ancestor scheme, or when this theme holds a
            scheme of the type already. */
        template <typename Kind, typename Value>
        void extendScheme (const std::pair<Kind, Value>* pairs, std::size_t count)
        {
            const std::type_index type (typeid (Scheme<Kind, Value>));
            if (schemes.count (type) != 0)
                return;

            for (auto* ancestor = parent.get(); ancestor != nullptr; ancestor = ancestor->parent.get())
            {
                if (auto it = ancestor->schemes.find (type); it != ancestor->schemes.end())
                {
                    auto ancestorScheme = std::dynamic_pointer_cast<Scheme<Kind, Value>> (it->second);
                    if (ancestorScheme != nullptr)
                        schemes.emplace (type, std::make_shared<Scheme<Kind, Value>> (pairs, count, ancestorScheme));
                    return;
                }
            }
        }

        template <typename Kind, typename Value>
        void extendScheme (std::initializer_list<std::pair<Kind, Value>> pairs)
        {
            extendScheme<Kind, Value> (pairs.begin(), pairs.size());
        }

        /** The scheme of this type held by this theme itself (not its ancestors), or null. */
        template <typename Kind, typename Value>
        std::shared_ptr<Scheme<Kind, Value>> getOwnScheme() const
        {
            if (auto it = schemes.find (std::type_index (typeid (Scheme<Kind, Value>))); it != schemes.end())
                return std::dynamic_pointer_cast<Scheme<Kind, Value>> (it->second);
            return nullptr;
        }

        /** Walks this theme and its ancestors to the first holding a scheme of the type, and asks
            that scheme (with its parent schemes) for the kind; older themes are not consulted. Null
            when there is no such scheme or it lacks the kind. */
        template <typename Kind, typename Value>
        const Value* findSpec (Kind kind) const
        {
            const std::type_index type (typeid (Scheme<Kind, Value>));

            for (auto* theme = this; theme != nullptr; theme = theme->parent.get())
            {
                if (auto it = theme->schemes.find (type); it != theme->schemes.end())
                {
                    auto* scheme = dynamic_cast<const Scheme<Kind, Value>*> (it->second.get());
                    return scheme != nullptr ? scheme->find (kind) : nullptr;
                }
            }

            return nullptr;
        }

        /** The value of `kind` as findSpec resolves it, or the value type's default. */
        template <typename Kind, typename Value>
        Value getSpec (Kind kind) const
        {
            if (auto* value = findSpec<Kind, Value> (kind))
                return *value;
            return Value {};
        }

    private:
        std::unordered_map<std::type_index, std::shared_ptr<AbstractScheme>> schemes;
        Ptr parent;
        juce::String name;
        juce::String description;

        JUCE_DECLARE_NON_COPYABLE (Theme)
    };
}
