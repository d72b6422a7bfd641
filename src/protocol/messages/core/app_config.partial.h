namespace Tarnix {

class AppConfigFieldsMessage {
 public:
  /// The device setting that holds the encoded record.
  static constexpr char kSettingKey[] = "appconfig";
};

}  // namespace Tarnix
