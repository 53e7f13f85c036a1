// Anchor of the game library; the game's components register themselves in their own files.
namespace Zub {
int GameLibraryVersion() { return 1; }
}  // namespace Zub
