#pragma once

#include "AbstractScheme.h"
#include "KindCount.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace orbo::ui::theme_system
{
    /** One table from a kind to a value. A kind the table lacks is looked up in the parent scheme
        (set when a theme extends an ancestor's scheme); the parent is held weakly because its own
        theme owns it. Schemes are always owned through std::shared_ptr. */
    template <typename Kind, typename Value>
    class Scheme : public AbstractScheme
    {
    public:
        using Entry = std::pair<Kind, Value>;

        /** Copies `count` pairs from `pairs`; a kind given twice keeps the later value. */
        Scheme (const Entry* pairs, std::size_t count, std::weak_ptr<Scheme> parentScheme = {})
            : parent (std::move (parentScheme))
        {
            values.max_load_factor (1.0f);
            values.reserve (kindCount<Kind>);

            for (std::size_t i = 0; i < count; ++i)
                values.insert_or_assign (pairs[i].first, pairs[i].second);
        }

        Scheme (std::initializer_list<Entry> pairs, std::weak_ptr<Scheme> parentScheme = {})
            : Scheme (pairs.begin(), pairs.size(), std::move (parentScheme))
        {
        }

        /** The value of `kind` here or, failing that, in the parent schemes (nearest first);
            null when no scheme of the chain has it. */
        const Value* find (Kind kind) const
        {
            if (auto it = values.find (kind); it != values.end())
                return &it->second;

            if (auto parentScheme = parent.lock())
                return parentScheme->find (kind);

            return nullptr;
        }

        /** Stores a value; only a theme holder's private cache uses this. */
        void set (Kind kind, const Value& value) { values.insert_or_assign (kind, value); }

    private:
        std::unordered_map<Kind, Value> values;
        std::weak_ptr<Scheme> parent;
    };
}
