namespace Tarnix {

class AppConfigFieldsMessage {
 public:
  /// The device setting that holds the encoded record.
  static constexpr char kAppConfigPlayerPrefsKey[] = "appconfig";
};

}  // namespace Tarnix
