/*
 * Stores a holder's theme in a named component property, and clears the holder's cached look
 * values when the theme or the parent chain changes.
 */
#include "ThemeHolder.h"

namespace orbo::ui::theme_system
{
    const juce::Identifier ThemeHolder::propertyName { "orbo::Theme" };

    ThemeHolder::ThemeHolder (juce::Component& owner)
        : themedComponent (&owner)
    {
        // Listening lets a reparenting clear the cache, since the ancestor walk may then find
        // other themes.
        owner.addComponentListener (this);
    }

    ThemeHolder::~ThemeHolder()
    {
        if (auto* c = themedComponent.get())
            c->removeComponentListener (this);
    }

    void ThemeHolder::setTheme (Theme::Ptr theme)
    {
        auto* c = themedComponent.get();
        if (c == nullptr)
            return;

        // The var holds a counted reference, which keeps the theme alive.
        c->getProperties().set (propertyName, juce::var (theme.get()));
        clearCache();
        c->sendLookAndFeelChange();

        // Look-and-feel callbacks may delete the component, so it is fetched again.
        if (auto* stillThere = themedComponent.get())
            stillThere->resized();
    }

    void ThemeHolder::clearCache()
    {
        cache.clear();
    }

    Theme* ThemeHolder::getAttachedTheme (const juce::Component& c)
    {
        if (auto* value = c.getProperties().getVarPointer (propertyName))
            return dynamic_cast<Theme*> (value->getObject());
        return nullptr;
    }

    void ThemeHolder::componentParentHierarchyChanged (juce::Component&)
    {
        clearCache();
    }

    Theme* ThemeHolder::getDefaultTheme()
    {
        // Never creates the singleton, so before its creation no default theme is found.
        if (auto* instance = DefaultThemeSingleton::getInstanceWithoutCreating())
            return instance->theme.get();
        return nullptr;
    }
}
