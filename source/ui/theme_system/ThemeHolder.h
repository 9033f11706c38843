#pragma once

#include "DefaultThemeSingleton.h"
#include "Scheme.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <typeindex>

namespace orbo::ui::theme_system
{
    /** Finds look values for one component: from the nearest component up its tree whose theme
        chain resolves the kind, else from the default theme. Resolved values are cached per
        scheme type until the cache is cleared (parent hierarchy change, setTheme, look-and-feel
        change of the themed component). JUCE calls a component's own parentHierarchyChanged
        before it tells this listener: an override that reads look values there clears the cache
        first. Message thread only. */
    class ThemeHolder : public juce::ComponentListener
    {
    public:
        explicit ThemeHolder (juce::Component& owner);
        ~ThemeHolder() override;

        /** The value of `kind`, found as described above; the value type's default when nothing
            resolves it (that answer is not cached, so a theme set later is found). */
        template <typename Kind, typename Value>
        Value getSpec (Kind kind)
        {
            const std::type_index type (typeid (Scheme<Kind, Value>));

            if (auto it = cache.find (type); it != cache.end())
                if (auto* value = static_cast<const Scheme<Kind, Value>*> (it->second.get())->find (kind))
                    return *value;

            for (auto* c = themedComponent.get(); c != nullptr; c = c->getParentComponent())
            {
                auto* theme = getAttachedTheme (*c);
                if (theme == nullptr)
                    continue;

                if (auto* value = theme->findSpec<Kind, Value> (kind))
                {
                    store<Kind, Value> (type, kind, *value);
                    return *value;
                }
            }

            if (auto* defaultTheme = getDefaultTheme())
            {
                if (auto* value = defaultTheme->findSpec<Kind, Value> (kind))
                {
                    store<Kind, Value> (type, kind, *value);
                    return *value;
                }
            }

            return Value {};
        }

        /** Attaches `theme` to the component (the property keeps it alive), clears the cache and
            sends a look-and-feel change through the component and its descendants, then lays the
            component out again. Nothing happens once the component is gone. */
        void setTheme (Theme::Ptr theme);

        void clearCache();

        /** The theme attached to `component` by a holder, or null. */
        static Theme* getAttachedTheme (const juce::Component& component);

        static const juce::Identifier propertyName;

        // juce::ComponentListener
        void componentParentHierarchyChanged (juce::Component&) override;

    protected:
        juce::Component* getHolderComponent() const { return themedComponent.get(); }

    private:
        static Theme* getDefaultTheme();

        template <typename Kind, typename Value>
        void store (const std::type_index& type, Kind kind, const Value& value)
        {
            auto& entry = cache[type];
            if (entry == nullptr)
                entry = std::make_shared<Scheme<Kind, Value>> (nullptr, 0);

            static_cast<Scheme<Kind, Value>*> (entry.get())->set (kind, value);
        }

        juce::WeakReference<juce::Component> themedComponent;
        std::map<std::type_index, std::shared_ptr<AbstractScheme>> cache;

        JUCE_DECLARE_NON_COPYABLE (ThemeHolder)
    };
}
