-- The demo's words, kept apart from start.lua so that a resource patch can bring others.
-- banner: a line under the tap count, shown only when a patch sets one.
return {
    tapCount = "Taps: %d",
    tapMe = "Tap me",
}
